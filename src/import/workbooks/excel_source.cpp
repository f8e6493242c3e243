#include "import/workbooks/excel_source.h"

#include "import/delimited/csv_reader.h"

#include <algorithm>

namespace import {

ExcelSource::ExcelSource(std::unique_ptr<Workbook> workbook, std::string path,
                         std::vector<int> mapped)
    : m_workbook(std::move(workbook)), m_path(std::move(path)) {
    for (const int source : mapped)
        if (source >= 1 && static_cast<std::size_t>(source) <= CsvReader::kFieldCount) {
            if (m_mapped.size() < static_cast<std::size_t>(source)) m_mapped.resize(source, false);
            m_mapped[static_cast<std::size_t>(source - 1)] = true;
        }
}

bool ExcelSource::isMapped(int column) const {
    return m_mapped.empty() ||
           (static_cast<std::size_t>(column) < m_mapped.size() && m_mapped[column]);
}

bool ExcelSource::next(std::vector<std::string>& fields) {
    while (m_sheet < m_workbook->sheetCount()) {
        if (!m_sheetOpen && !(m_sheetOpen = m_workbook->openSheet(m_sheet))) {
            ++m_sheet;
            continue;
        }
        int row = 0;
        bool content = false;
        if (m_workbook->nextRow(row, m_cells)) {
            fields.assign(std::min<std::size_t>(m_cells.back().column + 1, CsvReader::kFieldCount),
                          std::string());
            long long formulas = 0;
            for (auto& cell : m_cells) {
                if (static_cast<std::size_t>(cell.column) >= fields.size() ||
                    !isMapped(cell.column))
                    continue;
                formulas += cell.formulaWithoutValue;
                content = content || !cell.text.empty();
                fields[static_cast<std::size_t>(cell.column)] = std::move(cell.text);
            }
            m_formulasWithoutValue += formulas;
            if (content) return true;
        }
        // The sheet's end, or a row without mapped content: on with the next sheet.
        m_sheetOpen = false;
        ++m_sheet;
    }
    return false;
}

double ExcelSource::fraction() const {
    const int sheets = m_workbook->sheetCount();
    return sheets == 0 ? 1.0 : static_cast<double>(m_sheet) / sheets;
}

std::vector<SourceField> excelSourceFields(Workbook& workbook, bool skipFirstRow, int skip) {
    std::vector<SourceField> sources;
    std::vector<WorkbookCell> cells;
    int row = 0;
    if (!workbook.openSheet(0)) return sources;
    while (workbook.nextRow(row, cells))
        if ((!skipFirstRow || row >= 1) && skip-- == 0) break;
    if (skip >= 0) return sources;
    for (const auto& cell : cells) {
        if (static_cast<std::size_t>(cell.column) >= kOfferedSourceFields) break;
        SourceField field;
        field.SEQ = cell.column + 1;
        field.DESC = cell.text;
        sources.push_back(field);
    }
    return sources;
}

} // namespace import
