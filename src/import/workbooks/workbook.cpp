/*
 * Picks the reader for a workbook from its first bytes, and turns numbers and spreadsheet day
 * numbers into the source texts that both readers return.
 */
#include "import/workbooks/workbook.h"

#include "import/workbooks/workbook_formats.h"
#include "runtime/picture.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace import {

std::unique_ptr<Workbook> openWorkbook(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return nullptr;
    }
    // Up to four bytes are compared; a file shorter than that gives a shorter string, which
    // matches neither signature and falls through to the error.
    char magic[4] = {};
    in.read(magic, sizeof magic);
    const std::string start(magic, static_cast<std::size_t>(in.gcount()));
    if (start == std::string("\xD0\xCF\x11\xE0", 4)) return openXlsWorkbook(path, error);
    if (start == std::string("PK\x03\x04", 4)) return openXlsxWorkbook(path, error);
    error = path + " is not an Excel workbook (.xls or .xlsx)";
    return nullptr;
}

std::string cellNumberText(double value) {
    // Infinities and NaN give an empty text rather than any spelling of them.
    return std::isfinite(value) ? runtime::shortestText(value) : std::string();
}

std::string spreadsheetDateText(double serial) {
    // 25569 days lie between the spreadsheet's day 0 and 1 January 1970.
    const auto days = static_cast<std::int64_t>(std::floor(serial)) - 25569;
    // Civil date from days since 1970 (Howard Hinnant's algorithm).
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2);
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", static_cast<int>(day),
                  static_cast<int>(month), static_cast<int>(year));
    return text;
}

} // namespace import
