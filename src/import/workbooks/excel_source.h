#pragma once

#include "import/engine/import_run.h"
#include "import/workbooks/workbook.h"

namespace import {

// The row a run reads a sheet from: row 1 of the first sheet when "Skip first record"
// is set (the column names), row 0 otherwise.
int excelFirstRow(int sheet, bool skipFirstRow);

// A workbook as a record source: every sheet in turn from its excelFirstRow, each
// existing row a record whose source field n is the cell in column n-1. Rows that do
// not exist are passed over; a row none of whose mapped cells holds anything ends its
// sheet. The source skips the first row itself, so the run's skipFirst stays off: a
// first row read that is not row 0 is a part, not the column names.
class ExcelSource : public RecordSource {
public:
    // `mapped`: the source numbers the import uses (all count when empty).
    ExcelSource(std::unique_ptr<Workbook> workbook, std::string path, std::vector<int> mapped,
                bool skipFirstRow);
    bool next(std::vector<std::string>& fields) override;
    double fraction() const override;
    std::string description() const override { return m_path; }
    // Mapped cells that held a formula whose value the workbook does not store.
    long long formulasWithoutValue() const { return m_formulasWithoutValue; }
    // "N mapped cells hold a formula whose value the workbook does not store; they were
    // read as empty", or "" when there is none.
    std::string warning() const override;

private:
    bool isMapped(int column) const;
    // The mapped cells of the row read into `fields`; false when none holds anything.
    bool takeRow(std::vector<std::string>& fields);

    std::unique_ptr<Workbook> m_workbook;
    std::string m_path;
    std::vector<bool> m_mapped; // by column from 0
    bool m_skipFirstRow;
    int m_sheet = 0;
    bool m_sheetOpen = false;
    long long m_formulasWithoutValue = 0;
    std::vector<WorkbookCell> m_cells;
};

// The source fields of the first row a run reads: one per existing cell of the first
// existing row from the excelFirstRow of the first sheet that has one, so that empty
// sheets before the parts do not hide them; `skip` further rows of the run are passed
// first ("&Next"), on into the sheets that follow.
std::vector<SourceField> excelSourceFields(Workbook& workbook, bool skipFirstRow, int skip = 0);

} // namespace import
