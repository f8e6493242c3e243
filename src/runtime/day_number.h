#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace runtime {

// Dates are day numbers of the standard day count: the days since 28 December
// 1800, so day 4 is 1 January 1801. 0 means "no date".
using DayNumber = std::int32_t;

DayNumber dayNumber(int year, int month, int day);
DayNumber today();
struct CalendarDate {
    int year;
    int month;
    int day;
};
CalendarDate calendarDate(DayNumber day);

// "dd/mm/yyyy"; blank for day 0.
std::string formatDate(DayNumber day);
// Parses "d/m/yyyy" (also with '-' or '.'); nullopt for a text that is no valid date.
std::optional<DayNumber> parseDate(const std::string& text);

} // namespace runtime
