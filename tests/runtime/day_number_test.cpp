/*
 * Checks the day-number calendar: counting days from a fixed origin, converting a day number to
 * and from day/month/year text, reading a day back as its calendar parts, and rejecting impossible
 * or differently ordered dates.
 */
#include "runtime/day_number.h"

#include <gtest/gtest.h>

TEST(DayNumber, StandardDayCountAndItsText) {
    // On this count 1 January 1801 is day 4, and consecutive days differ by one.
    EXPECT_EQ(runtime::dayNumber(1801, 1, 1), 4);
    EXPECT_EQ(runtime::dayNumber(1801, 1, 2), 5);
    const runtime::DayNumber leapDay = runtime::dayNumber(2024, 2, 29);
    EXPECT_EQ(runtime::formatDate(leapDay), "29/02/2024");
    EXPECT_EQ(runtime::dayNumber(2024, 3, 1) - leapDay, 1);
    EXPECT_EQ(runtime::parseDate("29/02/2024"), leapDay);
    // Dots and unpadded day and month numbers are also accepted.
    EXPECT_EQ(runtime::parseDate("1.3.2024"), leapDay + 1);
    EXPECT_EQ(runtime::parseDate("30/02/2024"), std::nullopt);
    EXPECT_EQ(runtime::parseDate("2024-02-29"), std::nullopt);
    // Day 0 formats as empty text.
    EXPECT_EQ(runtime::formatDate(0), "");
    const auto date = runtime::calendarDate(leapDay);
    EXPECT_EQ(date.year * 10000 + date.month * 100 + date.day, 20240229);
}
