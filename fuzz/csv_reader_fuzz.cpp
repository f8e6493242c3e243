// A delimited file of any bytes: its format guessed, then read with the guessed format
// and with each separator quoted and unquoted, with a move back to a record read.
#include "fuzz_input.h"
#include "import/delimited/csv_detect.h"
#include "import/delimited/csv_source.h"

#include <cstdio>

namespace {

void readWhole(const std::string& path, import::CsvFormat format) {
    import::CsvSource source(path, format);
    std::vector<std::string> fields;
    while (source.next(fields)) {
        import::offeredFieldCount(fields);
        source.fraction();
    }
    source.warning();
}

// The second record read again after a move back to where it starts.
void rereadSecond(const std::string& path, import::CsvFormat format) {
    import::CsvReader reader(path, format);
    std::vector<std::string> fields;
    if (!reader.next(fields)) return;
    const auto second = reader.offset();
    if (!reader.next(fields)) return;
    const std::vector<std::string> first = fields;
    reader.seek(second);
    if (!reader.next(fields) || fields != first) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = writeInput(data, size, "list.csv");
    const import::CsvGuess guess = import::detectCsvFormat(path);
    readWhole(path, guess.format);
    rereadSecond(path, guess.format);
    std::vector<import::SourceField> sources;
    import::csvSourceFields(path, guess.format, size % 3, sources);
    for (const char separator : {',', ';', '\t', '|'})
        for (const bool quoted : {false, true})
            readWhole(path, {separator, quoted, size % 2 == 0});
    std::remove(path.c_str());
    return 0;
}
