#pragma once

#include "store/status.h"

#include <cstddef>
#include <string>

namespace testsupport {

// A KORVO data folder as a small dealer's would look: `items` stock items (the
// codes of the demo catalogue's first `items` parts, every hundredth stored in
// lower case), stock per location for every third item over three locations,
// alternate codes for every tenth, creditors, debtors, group codes, ledger
// accounts, the control record (several locations in use), and the other linked
// files empty. `folder` is created; files already there are replaced.
store::Status writeKorvoDemo(const std::string& folder, std::size_t items);
// A Torquely data folder with its stock file of `items` items.
store::Status writeTorquelyDemo(const std::string& folder, std::size_t items);

// The folder as a link definition's data path: with its trailing separator.
std::string linkDataPath(const std::string& folder);

} // namespace testsupport
