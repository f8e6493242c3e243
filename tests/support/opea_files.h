#pragma once

// Delivery files as suppliers write them, for the tests of the delivery import.

#include <string>
#include <vector>

namespace testsupport {

// One part record at its fixed positions, without its line end; status "N", tax code
// "1", minimum order 2, class "ENG", spare "SP1".
std::string opeaRecord(const std::string& code, const std::string& desc, const std::string& list,
                       const std::string& sell, const std::string& disc = "A",
                       const std::string& super = "");
// One notes line of `code` holding `text`.
std::string opeaNote(const std::string& code, const std::string& text);
// Lines joined with CR-LF after each, as the delivery files hold them.
std::string crlfLines(const std::vector<std::string>& lines);

} // namespace testsupport
