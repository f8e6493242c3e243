#pragma once

#include "documents/document_tables.h"
#include "documents/order_transfer.h"
#include "linked/linked_file_set.h"

#include <string>

namespace documents {

// Copies estimate `estimate` into the linked KORVO program as a job of type estimate:
// the debtor's "General Work" vehicle (added the first time), a job header under
// KORVO's next job number with the totals of the lines, and one job line per line,
// adding to KORVO's stock every part it lacks. One transaction: all or nothing.
// The estimate itself does not change, so it can be sent again as another job.
TransferOutcome transferEstimate(core::TableContext& context, const EshRecord& estimate,
                                 const std::string& priceFile, const linked::ActiveLink& link,
                                 const TransferProgress& progress);

} // namespace documents
