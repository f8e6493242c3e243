#pragma once

#include "documents/document_tables.h"
#include "linked/linked_file_set.h"

#include <cstdint>
#include <functional>
#include <string>

namespace documents {

// The title of a failure to number the document in the linked program's control file.
inline constexpr const char* kControlFileErrorTitle = "FILE ERROR";

struct TransferOutcome {
    std::int64_t linkedNumber = 0; // the order number the linked program gave it
    long long lines = 0;           // order lines written
    long long stockAdded = 0;      // parts added to the linked program's stock first
    bool cancelled = false;        // stopped by the user: nothing was written
    std::string error;             // why nothing was written; empty when it went over
    // The title the error is shown under: the linked program's control file failing
    // is a file error, anything else stops the process.
    std::string errorTitle = "PROCESS ERROR";
};

// Called with the lines done and the whole-number percentage; false cancels.
using TransferProgress = std::function<bool(long long done, int percent)>;

// Copies order `order` into the purchase orders of the linked KORVO program: one
// header under the program's next order number and one line per line (a text line
// as a "D" line of its first 60 characters, a parts line as a "P" line), adding to
// the program's stock every part it lacks, from the catalogue record of `priceFile`
// when there is one. Everything is written in one transaction, or nothing.
TransferOutcome transferOrder(core::TableContext& context, const OrhRecord& order,
                              const std::string& priceFile, const linked::ActiveLink& link,
                              const TransferProgress& progress);

} // namespace documents
