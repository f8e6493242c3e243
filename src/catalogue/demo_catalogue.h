#pragma once

#include "pricefile/price_file_tables.h"

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// `count` catalogue records as a supplier list would bring them: unique codes in
// random order, descriptions from a parts vocabulary, prices, a mix of codes, notes
// on every tenth part and supersessions on every fiftieth. The demo price file and
// the benchmarks are made from these.
std::vector<CatRecord> makeDemoCatalogue(std::size_t count, std::uint32_t seed = 42);

// Writes a demo price file at `path` (replacing one there): `parts` parts, the code
// tables their codes name, a price matrix, 5-cent rounding. Bulk-appended.
store::Status writeDemoPriceFile(const std::string& path, const std::vector<CatRecord>& parts);

} // namespace core
