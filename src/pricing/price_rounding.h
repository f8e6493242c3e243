#pragma once

namespace core {

// Rounds a sell price by the price file's round factor: 0 none, 1 to the whole
// dollar, 10 to 10 cents (both half away from zero), 5 by the 5-cent rule.
// The double is first taken as its shortest decimal text, so a stored 1.15 is
// 1.15 and not the binary 1.1499999...
double roundPrice(double price, int roundFactor);

} // namespace core
