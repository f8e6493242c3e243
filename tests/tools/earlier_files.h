#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

// Writes files in the layouts of the program's earlier version, as a dealer
// upgrading would bring them. A price file: `parts` catalogue records (codes
// "P0000001" ... with notes), code tables with two-character codes, the earlier
// settings record.
void writeEarlierPriceFile(const std::string& path, std::size_t parts);
// The system files of `dataPath`: the control file (its unused field a number),
// the linked-program file in its 164-byte layout and an order header whose
// supplier is a number.
void writeEarlierSystemFiles(const std::string& dataPath);

} // namespace testsupport
