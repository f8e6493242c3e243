#pragma once

#include "pricefile/system_file_upgrade.h"

namespace documents {

// Registers the delete rules of the document tables: an order or estimate header
// takes its lines with it; a supplier is kept while a header refers to it.
void registerDeleteRules();

// The document files the system-file upgrade rewrites: the names file, and the
// order header, whose supplier was a number in the earlier version.
core::SystemFileConversion namesFileConversion();
core::SystemFileConversion orderHeaderConversion();

} // namespace documents
