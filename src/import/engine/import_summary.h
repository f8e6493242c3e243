#pragma once

#include "import/engine/import_run.h"
#include "runtime/messages.h"

#include <string>
#include <vector>

namespace import {

// "read N added A replaced R skipped S": the counts every import ends with.
std::string countsLine(const ImportCounts& counts);

// One warning as the end of an import tells it: "warning: " and the text.
std::string warningLine(const std::string& warning);

// The summary an import ends with: the counts, then each warning on a line of its own.
std::string importSummary(const ImportCounts& counts, const std::vector<std::string>& warnings);

// The message a window ends an import with: "Import Completed", "Import Cancelled" or
// "Import Error" (with the store's error first), then the summary of what the price
// file now holds.
runtime::Message importEndMessage(const ImportOutcome& outcome);

} // namespace import
