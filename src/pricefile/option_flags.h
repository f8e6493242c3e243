#pragma once

#include <string>

namespace core {

// CTL:OPTIONS and SET:DBSETTINGS hold one flag per character, position 1 first.
// A digit reads as its value, "Y" as 1, anything else (or a position past the
// end) as 0.
int flagAt(const std::string& flags, int position);
// Writes `value` ('1', '0', 'Y' ...) at `position`, padding with blanks.
void setFlagAt(std::string& flags, int position, char value);

} // namespace core
