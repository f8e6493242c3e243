#include "core/price_rounding.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace core {
namespace {

// A non-negative price as whole cents (further digits cut off) and the next two
// digits of its shortest decimal text.
struct DecimalCents {
    std::int64_t cents = 0;
    int thousandths = 0;
};

DecimalCents decimalCents(double magnitude) {
    char text[400];
    const auto result =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed);
    DecimalCents value;
    int fractionDigits = -1;
    for (const char* p = text; p != result.ptr; ++p) {
        if (*p == '.') {
            fractionDigits = 0;
            continue;
        }
        const int digit = *p - '0';
        if (fractionDigits < 0) {
            value.cents = value.cents * 10 + digit;
        } else if (fractionDigits < 2) {
            value.cents = value.cents * 10 + digit;
            ++fractionDigits;
        } else if (fractionDigits == 2) {
            value.thousandths = digit;
            ++fractionDigits;
        }
    }
    if (fractionDigits < 0) fractionDigits = 0;
    for (; fractionDigits < 2; ++fractionDigits)
        value.cents *= 10;
    return value;
}

// The 5-cent rule on whole cents: the hundredths digit moves to 0, 5 or the next 10.
std::int64_t fiveCentRule(std::int64_t cents) {
    static constexpr int kAdjustment[10] = {0, -1, -2, 2, 1, 0, -1, -2, 2, 1};
    return cents + kAdjustment[cents % 10];
}

} // namespace

double roundPrice(double price, int roundFactor) {
    if (roundFactor != 1 && roundFactor != 5 && roundFactor != 10) return price;
    if (!std::isfinite(price) || std::fabs(price) >= 1e15) return price;
    const DecimalCents value = decimalCents(std::fabs(price));
    std::int64_t cents = value.cents;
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
