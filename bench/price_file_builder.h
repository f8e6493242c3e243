#pragma once

#include "core/price_file_tables.h"

#include <string>
#include <vector>

namespace bench {

// Writes a price file at `path` (replacing one there) holding `parts`, the code
// tables their codes name, a few matrix bands and 5-cent rounding, through the
// store's bulk-append path.
void buildPriceFile(const std::string& path, const std::vector<core::CatRecord>& parts);

} // namespace bench
