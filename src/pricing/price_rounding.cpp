#include "pricing/price_rounding.h"

#include <cmath>
#include <cstdint>

namespace core {
namespace {

// Whole cents of a non-negative price's shortest decimal text, further digits cut
// off. That text lies on the same side of n/100 as the double does (the double
// nearest n/100 is the double itself exactly when the text is n/100), so one
// comparison settles it without printing the number.
std::int64_t decimalCents(double magnitude) {
    const std::int64_t nearest = std::llround(magnitude * 100);
    const double boundary = static_cast<double>(nearest) / 100;
    return magnitude >= boundary ? nearest : nearest - 1;
}

// The 5-cent rule on whole cents: the hundredths digit moves to 0, 5 or the next 10.
std::int64_t fiveCentRule(std::int64_t cents) {
    static constexpr int kAdjustment[10] = {0, -1, -2, 2, 1, 0, -1, -2, 2, 1};
    return cents + kAdjustment[cents % 10];
}

} // namespace

double roundPrice(double price, int roundFactor) {
    if (roundFactor != 1 && roundFactor != 5 && roundFactor != 10) return price;
    if (!std::isfinite(price) || std::fabs(price) >= 1e12) return price;
    std::int64_t cents = decimalCents(std::fabs(price));
    if (roundFactor == 5) {
        cents = fiveCentRule(cents);
    } else {
        const std::int64_t unit = roundFactor == 1 ? 100 : 10;
        const std::int64_t rest = cents % unit;
        cents -= rest;
        // Half away from zero: the first dropped digit decides.
        const int firstDropped =
            roundFactor == 1 ? static_cast<int>(rest / 10) : static_cast<int>(rest);
        if (firstDropped >= 5) cents += unit;
    }
    const double rounded = static_cast<double>(cents) / 100.0;
    return price < 0 ? -rounded : rounded;
}

} // namespace core
