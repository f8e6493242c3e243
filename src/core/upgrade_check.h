#pragma once

#include <string>

namespace core {

// The data-file upgrade check run at start before any system table is opened:
// converts system files of an earlier layout. Returns false when an upgrade failed
// (after showing its messages); the program then ends.
// No earlier layouts are known to this version yet, so every check succeeds.
bool upgradeDataFiles(const std::string& dataPath);

} // namespace core
