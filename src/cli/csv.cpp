/*
 * Writes one CSV field, and quotes it only when its text needs quoting.
 */
#include "cli/csv.h"

namespace cli {

void appendCsvField(std::string& line, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        line += text;
        return;
    }
    line += '"';
    for (const char c : text) {
        // Each quote is written twice, so a"b becomes "a""b".
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

} // namespace cli
