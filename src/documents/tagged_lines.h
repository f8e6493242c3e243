#pragma once

#include "documents/document_tables.h"
#include "pricefile/open_table.h"
#include "pricing/price_calculation.h"

#include <functional>
#include <string>
#include <vector>

namespace documents {

// Sets the unit and tax of a new line of quantity 1 from its part's price set.
using TaggedLinePricing = std::function<void(LineRecord& line, const core::PriceGroup& prices)>;

// "Import Taged": one parts line of document `docno` in line table `table` ("ORL_FILE"
// or "ESL_FILE") per code of `codes`, in that order, for each part the price file
// holds: quantity 1, priced by `price`, no discount, total = unit x quantity (tax and
// total in cents), no weight or hazard mark; each line's header follows it. Stops at
// the first line that cannot be added; `added` counts the lines written.
store::Status addTaggedLines(core::TableContext& context, const char* table,
                             const runtime::Decimal& docno, const std::string& priceFile,
                             const std::vector<std::string>& codes, const TaggedLinePricing& price,
                             int& added);

} // namespace documents
