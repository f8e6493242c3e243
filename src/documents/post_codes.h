#pragma once

#include "documents/document_tables.h"
#include "pricefile/open_table.h"

#include <optional>
#include <string>

namespace documents {

// The post-code row of `city` in `state` (case-blind); nullopt when there is none,
// and always for a blank city.
std::optional<PcdRecord> findPostCode(core::TableContext& context, const std::string& city,
                                      const std::string& state);

} // namespace documents
