#pragma once

#include <cstdint>

namespace catlink {

// A price in whole cents as PartSmart reads it: the digits past the cents are cut,
// not rounded, and taken from the price's shortest decimal form, so 4.35 gives 435
// (not the 434 that 4.35 x 100 gives in binary) and 12.345 gives 1234.
std::int64_t integerCents(double price);

} // namespace catlink
