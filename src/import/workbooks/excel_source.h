#pragma once

#include "import/engine/import_run.h"
#include "import/workbooks/workbook.h"

namespace import {

// A workbook as a record source: every sheet in turn, each existing row a record
// whose source field n is the cell in column n-1. Rows that do not exist are passed
// over; a row none of whose mapped cells holds anything ends its sheet.
class ExcelSource : public RecordSource {
public:
    // `mapped`: the source numbers the import uses (all count when empty).
    ExcelSource(std::unique_ptr<Workbook> workbook, std::string path, std::vector<int> mapped);
    bool next(std::vector<std::string>& fields) override;
    double fraction() const override;
    std::string description() const override { return m_path; }
    // Mapped cells that held a formula whose value the workbook does not store.
    long long formulasWithoutValue() const { return m_formulasWithoutValue; }

private:
    bool isMapped(int column) const;

    std::unique_ptr<Workbook> m_workbook;
    std::string m_path;
    std::vector<bool> m_mapped; // by column from 0
    int m_sheet = 0;
    bool m_sheetOpen = false;
    long long m_formulasWithoutValue = 0;
    std::vector<WorkbookCell> m_cells;
};

// The source fields the first sheet offers: one per existing cell of its first
// existing row from row 0, or from row 1 when the first row names the columns;
// `skip` further existing rows are passed first ("&Next").
std::vector<SourceField> excelSourceFields(Workbook& workbook, bool skipFirstRow, int skip = 0);

} // namespace import
