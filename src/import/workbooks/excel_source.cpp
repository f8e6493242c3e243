/*
 * Turns the rows of a workbook's sheets into records of text fields for an import, and reads one
 * row as the source columns to offer. ExcelSource goes through the sheets in order, taking rows
 * from each until its end or a row without mapped content, then moves on; fraction reports
 * progress by sheets passed. Mapped cells of formulas without a stored value are counted across
 * records for warning.
 */
#include "import/workbooks/excel_source.h"

#include "import/delimited/csv_reader.h"

#include <algorithm>

namespace import {

int excelFirstRow(int sheet, bool skipFirstRow) {
    // Only the first sheet's row 0 is ever skipped; e.g. sheet 1 always starts at row 0.
    return sheet == 0 && skipFirstRow ? 1 : 0;
}

ExcelSource::ExcelSource(std::unique_ptr<Workbook> workbook, std::string path,
                         std::vector<int> mapped, bool skipFirstRow)
    : m_workbook(std::move(workbook)), m_path(std::move(path)), m_skipFirstRow(skipFirstRow) {
    // Mapped sources are 1-based and out-of-range ones are dropped; e.g. {2, 5} marks 0-based
    // columns 1 and 4.
    for (const int source : mapped)
        if (source >= 1 && static_cast<std::size_t>(source) <= CsvReader::kFieldCount) {
            if (m_mapped.size() < static_cast<std::size_t>(source)) m_mapped.resize(source, false);
            m_mapped[static_cast<std::size_t>(source - 1)] = true;
        }
}

bool ExcelSource::isMapped(int column) const {
    // An empty map means every column counts as mapped.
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
        if (m_workbook->nextRow(row, m_cells)) {
            // A skipped header row only moves on to the sheet's next row.
            if (row < excelFirstRow(m_sheet, m_skipFirstRow)) continue;
            if (takeRow(fields)) return true;
        }
        // The sheet's end, or a row without mapped content: on with the next sheet.
        m_sheetOpen = false;
        ++m_sheet;
    }
    return false;
}

bool ExcelSource::takeRow(std::vector<std::string>& fields) {
    // One field per column up to the last cell's, capped at kFieldCount; unmapped and missing
    // columns stay empty.
    fields.assign(std::min<std::size_t>(m_cells.back().column + 1, CsvReader::kFieldCount),
                  std::string());
    bool content = false;
    long long formulas = 0;
    for (auto& cell : m_cells) {
        if (static_cast<std::size_t>(cell.column) >= fields.size() || !isMapped(cell.column))
            continue;
        formulas += cell.formulaWithoutValue;
        content = content || !cell.text.empty();
        fields[static_cast<std::size_t>(cell.column)] = std::move(cell.text);
    }
    m_formulasWithoutValue += formulas;
    return content;
}

std::string ExcelSource::warning() const {
    if (m_formulasWithoutValue == 0) return {};
    return std::to_string(m_formulasWithoutValue) +
           " mapped cells hold a formula whose value the workbook does not store; they were "
           "read as empty";
}

double ExcelSource::fraction() const {
    const int sheets = m_workbook->sheetCount();
    // Progress by sheets passed: 1 of 4 gives 0.25; a workbook without sheets reports done.
    return sheets == 0 ? 1.0 : static_cast<double>(m_sheet) / sheets;
}

namespace {

std::vector<SourceField> sourceFieldsOf(const std::vector<WorkbookCell>& cells) {
    std::vector<SourceField> sources;
    for (const auto& cell : cells) {
        // Stops at the first cell whose column reaches kOfferedSourceFields; SEQ is the 1-based
        // column.
        if (static_cast<std::size_t>(cell.column) >= kOfferedSourceFields) break;
        SourceField field;
        field.SEQ = cell.column + 1;
        field.DESC = cell.text;
        sources.push_back(field);
    }
    return sources;
}

} // namespace

std::vector<SourceField> excelSourceFields(Workbook& workbook, bool skipFirstRow, int skip) {
    std::vector<WorkbookCell> cells;
    for (int sheet = 0; sheet < workbook.sheetCount(); ++sheet) {
        if (!workbook.openSheet(sheet)) continue;
        int row = 0;
        while (workbook.nextRow(row, cells))
            if (row >= excelFirstRow(sheet, skipFirstRow) && skip-- == 0)
                return sourceFieldsOf(cells);
    }
    return {};
}

} // namespace import
