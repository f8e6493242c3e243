#pragma once

#include "core/price_file_tables.h"

#include <cstdint>
#include <vector>

namespace bench {

// `count` catalogue records as a supplier list would bring them: unique codes in
// random order, descriptions from a parts vocabulary, prices, a mix of codes.
std::vector<core::CatRecord> makeCatalogue(std::size_t count, std::uint32_t seed = 42);

} // namespace bench
