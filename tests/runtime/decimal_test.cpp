/*
 * Checks Decimal, a number type whose values compare exactly: building it from a double or a
 * scaled integer, rounding half away from zero when scaling down, writing text with a fixed number
 * of decimals, and parsing only plain decimal text.
 */
#include "runtime/decimal.h"

#include <gtest/gtest.h>

using runtime::Decimal;

TEST(Decimal, StoresExactlyAndRoundsHalfAwayFromZero) {
    EXPECT_EQ(Decimal::fromDouble(7.521).toScaled(3), 7521);
    // 0.125 at two decimals is exactly halfway, so it rounds up to 13, and -0.125 rounds to -13
    // rather than toward the even digit.
    EXPECT_EQ(Decimal::fromDouble(0.125).toScaled(2), 13);
    EXPECT_EQ(Decimal::fromDouble(-0.125).toScaled(2), -13);
    EXPECT_EQ(Decimal::fromScaled(450, 2).toString(2), "4.50");
    EXPECT_EQ(Decimal::fromScaled(-5, 2).toString(2), "-0.05");
    // As doubles, 0.1 + 0.2 would not equal 0.3.
    EXPECT_EQ((Decimal::fromDouble(0.1) + Decimal::fromDouble(0.2)), Decimal::fromDouble(0.3));
    EXPECT_LT(Decimal::fromDouble(0.5), Decimal::fromDouble(1));
}

TEST(Decimal, ParsesPlainNumbersOnly) {
    Decimal value;
    // Surrounding spaces are allowed.
    ASSERT_TRUE(Decimal::parse(" -12.345 ", value));
    EXPECT_EQ(value.toScaled(3), -12345);
    ASSERT_TRUE(Decimal::parse("7", value));
    EXPECT_EQ(value.toString(1), "7.0");
    EXPECT_FALSE(Decimal::parse("1.2.3", value));
    EXPECT_FALSE(Decimal::parse("", value));
    EXPECT_FALSE(Decimal::parse("12a", value));
}
