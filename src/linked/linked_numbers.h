#pragma once

#include "linked/linked_file_set.h"

#include <cstdint>
#include <string>

namespace linked {

// The documents the linked program numbers for us: purchase orders and jobs.
enum class LinkedDocument { Order, Job };

// The next order (job) number of the linked program: the last number of its control
// record raised by one until no order header (job header) holds it, then written
// back while the control record is held. 0 when the control record cannot be read
// or written, with `error` ending in "Error Reading KORVO Control File |".
std::int64_t nextLinkedDocumentNumber(const LinkedFileSet& files, LinkedDocument kind,
                                      std::string& error);

} // namespace linked
