// An .xls workbook of any bytes through the BIFF reader.
#include "import/workbooks/workbook_formats.h"
#include "workbook_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readFuzzedWorkbook(data, size, "book.xls", import::openXlsWorkbook);
}
