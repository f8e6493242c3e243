/*
 * Implements the fixed-point Decimal: a signed count of millionths, converted to and from doubles,
 * scaled integers of other precisions, and text. Each change of precision that drops digits goes
 * through divideRounded, so the result rounds half away from zero. parse instead truncates digits
 * past the sixth decimal.
 */
#include "runtime/decimal.h"

#include <cmath>
#include <cstdlib>

namespace runtime {

std::int64_t powerOfTen(int exponent) {
    std::int64_t result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

std::int64_t divideRounded(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    const std::int64_t remainder = value % divisor;
    // Example: 15/10 gives quotient 1 and remainder 5, so 2. −15/10 gives −1 and −5, so −2. 14/10
    // stays 1. The test compares against divisor itself, so the divisor must be positive.
    if (std::llabs(remainder) * 2 >= divisor) return quotient + (value < 0 ? -1 : 1);
    return quotient;
}

Decimal Decimal::fromDouble(double value) {
    return raw(
        static_cast<std::int64_t>(std::llround(value * static_cast<double>(powerOfTen(kPlaces)))));
}

Decimal Decimal::fromScaled(std::int64_t units, int places) {
    // Example: units 12345 at 2 places is 123.45, stored as 123450000. At 8 places, 123456789
    // rounds to 1234568.
    if (places <= kPlaces) return raw(units * powerOfTen(kPlaces - places));
    return raw(divideRounded(units, powerOfTen(places - kPlaces)));
}

bool Decimal::parse(const std::string& text, Decimal& out) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t units = 0;
    int places = -1;
    bool digits = false;
    for (; i < text.size() && text[i] != ' '; ++i) {
        const char c = text[i];
        // Only the first dot starts the fraction. A second dot fails as a non-digit.
        if (c == '.' && places < 0) {
            places = 0;
            continue;
        }
        // A digit is refused once the count has passed 10^17, which keeps units × 10 within 64
        // bits.
        if (c < '0' || c > '9' || units > powerOfTen(17)) return false;
        digits = true;
        // Digits after the sixth decimal are checked but dropped, so 1.23456789 parses as
        // 1.234567.
        if (places >= kPlaces) continue;
        units = units * 10 + (c - '0');
        if (places >= 0) ++places;
    }
    while (i < text.size() && text[i] == ' ')
        ++i;
    // Text after an inner space is rejected, and so is text with no digit, such as "." or "-".
    if (!digits || i != text.size()) return false;
    out = fromScaled(negative ? -units : units, places < 0 ? 0 : places);
    return true;
}

double Decimal::toDouble() const {
    return static_cast<double>(m_units) / static_cast<double>(powerOfTen(kPlaces));
}

std::int64_t Decimal::toScaled(int places) const {
    if (places >= kPlaces) return m_units * powerOfTen(places - kPlaces);
    return divideRounded(m_units, powerOfTen(kPlaces - places));
}

std::string Decimal::toString(int places) const {
    const std::int64_t scaled = toScaled(places);
    const std::int64_t unit = powerOfTen(places);
    // The sign is taken after rounding, so −0.004 at 2 places prints 0.00 without a minus.
    std::string text = scaled < 0 ? "-" : "";
    text += std::to_string(std::llabs(scaled) / unit);
    if (places > 0) {
        const std::string fraction = std::to_string(std::llabs(scaled) % unit);
        text += '.';
        // Example: scaled 5 at 3 places gives "0." followed by two zeros and then "5", which is
        // 0.005.
        text.append(static_cast<std::size_t>(places) - fraction.size(), '0');
        text += fraction;
    }
    return text;
}

} // namespace runtime
