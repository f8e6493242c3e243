/*
 * Converts between calendar dates and the program's day numbers by offsetting Qt's Julian day
 * numbers, and formats and parses dd/mm/yyyy text. Invalid dates map to 0, which both formatDate
 * and parseDate treat as no date.
 */
#include "runtime/day_number.h"

#include <QDate>
#include <QRegularExpression>
#include <QString>

namespace runtime {
namespace {
// Day 0 is 28 December 1800, so 1 January 1801 is day 4.
const qint64 kJulianOfDayZero = QDate(1800, 12, 28).toJulianDay();
} // namespace

DayNumber dayNumber(int year, int month, int day) {
    const QDate date(year, month, day);
    // An invalid date, such as 31 February, gives 0.
    return date.isValid() ? static_cast<DayNumber>(date.toJulianDay() - kJulianOfDayZero) : 0;
}

DayNumber today() {
    return static_cast<DayNumber>(QDate::currentDate().toJulianDay() - kJulianOfDayZero);
}

CalendarDate calendarDate(DayNumber day) {
    const QDate date = QDate::fromJulianDay(day + kJulianOfDayZero);
    return {date.year(), date.month(), date.day()};
}

std::string formatDate(DayNumber day) {
    // Negative day numbers, which fall before the zero day, also format as blank.
    if (day <= 0) return {};
    return QDate::fromJulianDay(day + kJulianOfDayZero).toString("dd/MM/yyyy").toStdString();
}

std::optional<DayNumber> parseDate(const std::string& text) {
    // The order is day, month, year. The two separators need not match, and spaces around the date
    // are allowed.
    static const QRegularExpression pattern(R"(^\s*(\d{1,2})[/.-](\d{1,2})[/.-](\d{4})\s*$)");
    const auto match = pattern.match(QString::fromStdString(text));
    if (!match.hasMatch()) return std::nullopt;
    const DayNumber day =
        dayNumber(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    // Day 0 is refused as well, so the zero day itself does not parse.
    if (day == 0) return std::nullopt;
    return day;
}

} // namespace runtime
