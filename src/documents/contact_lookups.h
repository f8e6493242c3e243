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

// The supplier an order names (its NAM:ID as digits); a cleared record when none.
// Lists that show a supplier on every row keep NAM_FILE open in `context` meanwhile.
NamRecord supplierRecord(core::TableContext& context, const std::string& supplierId);

// The identifier (as digits) of the name-and-address record named `name`, found
// without regard to case; nullopt when there is none.
std::optional<std::string> nameAndAddressCode(core::TableContext& context, const std::string& name);

// The customer with identifier `id` (digits); nullopt when there is none.
std::optional<CusRecord> customerRecord(core::TableContext& context, const std::string& id);

} // namespace documents
