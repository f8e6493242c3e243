/*
 * Reads .xls workbooks through FreeXL, row by row, and overlays formula and boolean cells taken
 * from the file's own records, because FreeXL alone gives those as empty or as numbers.
 * openXlsWorkbook checks the compound file first, opens the FreeXL handle, and hands both the
 * handle and the formula map to XlsWorkbook, which owns the handle from then on. openSheet must
 * come before nextRow, and each openSheet restarts the row scan.
 */
#include "import/workbooks/workbook_formats.h"
#include "import/workbooks/xls_formulas.h"

#include <freexl.h>

namespace import {
namespace {

// "YYYY-MM-DD..." as dd/mm/yyyy; other texts as they are.
std::string isoDateText(const std::string& iso) {
    // Fewer than ten characters, or no dashes at positions 4 and 7, leave the text unchanged;
    // anything after the tenth character is dropped.
    if (iso.size() < 10 || iso[4] != '-' || iso[7] != '-') return iso;
    return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

// An .xls workbook through FreeXL, which holds the whole workbook in memory (a BIFF
// sheet has at most 65,536 rows). A row whose cells are all empty does not exist.
// FreeXL reports a formula cell as empty and a boolean as a number, so those cells
// are read from the file beside it.
class XlsWorkbook : public Workbook {
public:
    XlsWorkbook(const void* handle, FormulaCells formulas)
        : m_handle(handle), m_formulas(std::move(formulas)) {
        unsigned int sheets = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &sheets) == FREEXL_OK)
            m_sheets = static_cast<int>(sheets);
    }
    // The handle is freed only here, so an XlsWorkbook must not be copied.
    ~XlsWorkbook() override { freexl_close(m_handle); }

    int sheetCount() const override { return m_sheets; }

    bool openSheet(int sheet) override {
        // The counters are reset before the checks, so a failed open leaves zero rows and nextRow
        // returns false.
        m_rows = m_next = 0;
        m_columns = 0;
        m_sheet = sheet;
        return sheet >= 0 && sheet < m_sheets &&
               freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(sheet)) ==
                   FREEXL_OK &&
               freexl_worksheet_dimensions(m_handle, &m_rows, &m_columns) == FREEXL_OK;
    }

    bool nextRow(int& row, std::vector<WorkbookCell>& cells) override {
        // m_next keeps its place between calls; every column within the sheet's dimensions is
        // tried, and a row with no returned cell is passed over.
        for (; m_next < m_rows; ++m_next) {
            cells.clear();
            for (unsigned short column = 0; column < m_columns; ++column)
                if (WorkbookCell cell; readCell(m_next, column, cell)) cells.push_back(cell);
            if (cells.empty()) continue;
            // The post-increment makes the next call start on the row after the one returned.
            row = static_cast<int>(m_next++);
            return true;
        }
        return false;
    }

private:
    bool readCell(unsigned int row, unsigned short column, WorkbookCell& cell) const {
        FreeXL_CellValue value;
        // A cell FreeXL cannot read is left out, even when the formula map holds it.
        if (freexl_get_cell_value(m_handle, row, column, &value) != FREEXL_OK) return false;
        cell.column = column;
        // An entry in the formula map wins over FreeXL's own value for the cell.
        if (knownCell(row, column, cell)) return true;
        switch (value.type) {
        case FREEXL_CELL_INT:
            cell.text = cellNumberText(value.value.int_value);
            return true;
        case FREEXL_CELL_DOUBLE:
            cell.text = cellNumberText(value.value.double_value);
            return true;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_TIME:
            cell.text = value.value.text_value ? value.value.text_value : "";
            // Empty texts and empty times are not returned, while numbers and dates are returned
            // even when their text is empty.
            return !cell.text.empty();
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
            cell.text = isoDateText(value.value.text_value ? value.value.text_value : "");
            return true;
        default:
            return false;
        }
    }

    // A formula or boolean cell, read beside FreeXL.
    bool knownCell(unsigned int row, unsigned short column, WorkbookCell& cell) const {
        const auto found =
            m_formulas.find({m_sheet, static_cast<int>(row), static_cast<int>(column)});
        if (found == m_formulas.end()) return false;
        cell.text = found->second.text;
        cell.formulaWithoutValue = !found->second.stored;
        // A stored empty value counts as no cell; a formula without a stored value is returned
        // with empty text, so the caller can count it.
        return !cell.text.empty() || cell.formulaWithoutValue;
    }

    const void* m_handle;
    FormulaCells m_formulas;
    int m_sheets = 0;
    int m_sheet = 0;
    unsigned int m_rows = 0, m_next = 0;
    unsigned short m_columns = 0;
};

} // namespace

std::unique_ptr<Workbook> openXlsWorkbook(const std::string& path, std::string& error) {
    // The compound file is checked before FreeXL sees it, and the same parsed file then yields the
    // formula map.
    const CompoundFile file = CompoundFile::read(path);
    if (!file.namesFit()) {
        error = "cannot read the workbook " + path + ": its directory is damaged";
        return nullptr;
    }
    if (!file.chainsWhole()) {
        error = "cannot read the workbook " + path + ": a part of it is cut short";
        return nullptr;
    }
    const void* handle = nullptr;
    if (const int rc = freexl_open(path.c_str(), &handle); rc != FREEXL_OK) {
        // FreeXL may hand back a handle even on failure; it is closed here because no XlsWorkbook
        // will own it.
        if (handle) freexl_close(handle);
        error = "cannot read the workbook " + path + " (FreeXL error " + std::to_string(rc) + ")";
        return nullptr;
    }
    return std::make_unique<XlsWorkbook>(handle, readXlsFormulas(file));
}

} // namespace import
