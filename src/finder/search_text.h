#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace finder {

// A typed code as the search compares codes: upper case, without blanks, dashes and
// dots ("ab-12.3" is "AB123").
std::string searchCode(std::string_view text);
// The words of typed text, split at anything that is not a letter or digit (bytes of
// other scripts count as letters): "fuel, filt" is {"fuel", "filt"}.
std::vector<std::string> searchWords(std::string_view text);

} // namespace finder
