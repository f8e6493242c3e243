#include "import/delimited/csv_source.h"

namespace import {

bool csvSourceFields(const std::string& path, CsvFormat format, std::size_t record,
                     std::vector<SourceField>& sources) {
    CsvReader reader(path, format);
    std::vector<std::string> fields;
    for (std::size_t i = 0; i <= record; ++i)
        if (!reader.next(fields)) return false;
    sources.clear();
    for (std::size_t n = 1; n <= offeredFieldCount(fields); ++n) {
        SourceField field;
        field.SEQ = static_cast<int>(n);
        field.DESC = fields[n - 1];
        sources.push_back(field);
    }
    return true;
}

} // namespace import
