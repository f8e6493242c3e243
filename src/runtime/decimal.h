#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace runtime {

// Fixed-point number for DECIMAL fields: an exact count of millionths, so
// quantities, weights and document numbers never pick up binary fractions.
class Decimal {
public:
    static constexpr int kPlaces = 6;

    constexpr Decimal() = default;
    static Decimal fromDouble(double value);
    // `units` counted in 10^-places (the stored form of a DECIMAL(d,places) field).
    static Decimal fromScaled(std::int64_t units, int places);
    // Parses "-12.345"; returns false for anything else.
    static bool parse(const std::string& text, Decimal& out);

    double toDouble() const;
    // Rounded half away from zero to `places` decimals.
    std::int64_t toScaled(int places) const;
    // Plain text with exactly `places` decimals.
    std::string toString(int places) const;

    Decimal operator+(Decimal other) const { return raw(m_units + other.m_units); }
    Decimal operator-(Decimal other) const { return raw(m_units - other.m_units); }
    Decimal& operator+=(Decimal other) {
        m_units += other.m_units;
        return *this;
    }
    auto operator<=>(const Decimal&) const = default;

private:
    static constexpr Decimal raw(std::int64_t units) {
        Decimal d;
        d.m_units = units;
        return d;
    }
    std::int64_t m_units = 0;
};

// 10^exponent for 0 <= exponent <= 18.
std::int64_t powerOfTen(int exponent);
// value / divisor rounded half away from zero.
std::int64_t divideRounded(std::int64_t value, std::int64_t divisor);

} // namespace runtime
