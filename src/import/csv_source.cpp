/*
 * Offers the first record's fields of a delimited file for mapping, numbered from 1 and described
 * by their own text; an empty or unreadable file offers none.
 */
#include "import/csv_source.h"

namespace import {

std::vector<SourceField> csvSourceFields(const std::string& path, CsvFormat format) {
    CsvReader reader(path, format);
    std::vector<std::string> fields;
    std::vector<SourceField> sources;
    if (!reader.next(fields)) return sources;
    for (std::size_t n = 1; n <= offeredFieldCount(fields); ++n) {
        SourceField field;
        field.SEQ = static_cast<int>(n);
        field.DESC = fields[n - 1];
        sources.push_back(field);
    }
    return sources;
}

} // namespace import
