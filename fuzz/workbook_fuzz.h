#pragma once

#include "fuzz_input.h"
#include "import/workbooks/excel_source.h"

#include <cstdio>
#include <cstdlib>

// A workbook of any bytes opened by `open` and read as the import reads it: every row
// of every sheet, the first row's fields, and the records of a run with and without
// the first row skipped.
template <typename Open>
int readFuzzedWorkbook(const std::uint8_t* data, std::size_t size, const char* name, Open open) {
    const std::string path = writeInput(data, size, name);
    for (const bool skipFirstRow : {false, true}) {
        std::string error;
        auto workbook = open(path, error);
        if (!workbook) break;
        import::excelSourceFields(*workbook, skipFirstRow, static_cast<int>(size % 3));
        workbook = open(path, error);
        if (!workbook) break;
        import::ExcelSource source(std::move(workbook), path, {}, skipFirstRow);
        std::vector<std::string> fields;
        while (source.next(fields))
            source.fraction();
        source.warning();
    }
    std::string error;
    if (auto workbook = open(path, error)) {
        int row = 0;
        std::vector<import::WorkbookCell> cells;
        for (int sheet = 0; sheet < workbook->sheetCount(); ++sheet)
            if (workbook->openSheet(sheet))
                while (workbook->nextRow(row, cells))
                    if (row < 0) std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
