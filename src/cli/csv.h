#pragma once

#include <string>
#include <string_view>

namespace cli {

// Appends `text` as one CSV field: quoted when it holds a comma, a quote or a line
// break, with quotes doubled.
void appendCsvField(std::string& line, std::string_view text);

} // namespace cli
