#pragma once

#include "store/status.h"

#include <functional>
#include <string>

namespace core {

// What an upgrade reports as it goes: the caption of the step ("Upgrading
// Discounts") and the percentage done; returning false stops the upgrade.
using UpgradeProgress = std::function<bool(const std::string& caption, int percent)>;

// True when the price file at `path` was written in an earlier layout: the earlier
// version's, or the current fields stored in position order.
bool hasEarlierLayout(const std::string& path);

// True when the open step has work on the file: an earlier layout, or no search index.
bool needsUpgrade(const std::string& path);

// What stands against using an existing file as a price file.
enum class PriceFileProblem {
    None,
    Missing,       // no such file
    SystemFile,    // one of the program's own files (CTL-FILE.TPS ...)
    NotAPriceFile, // another program's database, or a data file without parts
    Unreadable,    // not a data file at all, or it cannot be read
};
// Checks the file at `path` without changing it; `why` says what is wrong.
PriceFileProblem checkPriceFile(const std::string& path, std::string& why);

// Converts a price file of the earlier layout, table by table (catalogue,
// discounts, markups, settings, taxes), each in one transaction, after copying the
// file to its ".OLD" twin, which is removed only when every table converted; then
// builds the part search index when the file lacks it. A file already current is
// left alone. Failures are returned, not shown.
store::Status upgradePriceFile(const std::string& path, const UpgradeProgress& progress);

// The ".OLD" twin of a price file: its path with the extension replaced.
std::string oldCopyPath(const std::string& path);

} // namespace core
