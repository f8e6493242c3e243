/*
 * Turns a supplier's price text into a number and tidies part codes. Price text passes through
 * workText, which drops "," and "$", drops trailing blanks and keeps at most kWorkWidth
 * characters. It then passes through readNumber, which takes only a sign, digits and a point.
 * priceTextToNumber and readsAsPrice share this path, so they agree on what reads as a number.
 */
#include "import/engine/price_text.h"

#include "runtime/text_encoding.h"

#include <charconv>

namespace import {
namespace {

// Counts only the characters kept, so "$1,234.50" keeps all seven of "1234.50".
constexpr std::size_t kWorkWidth = 20;
// Longest code kept when every blank is removed.
constexpr std::size_t kCodeLimit = 100;

std::string_view leftTrimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// A number as the work text holds it: optional sign, digits, one optional point,
// blanks around it.
bool readNumber(std::string_view text, double& value) {
    text = leftTrimmed(text);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // std::from_chars does not accept a leading '+', so it is dropped here; a '-' is read by
    // from_chars itself.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // This check also keeps out forms from_chars would take, such as exponents, "inf" and "nan".
    if (text.empty() || text.find_first_not_of("-.0123456789") != std::string_view::npos)
        return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used: "1.2.3" stops at the second point and is refused.
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The text the number is read from: without "," and "$", cut to the work width.
std::string workText(std::string_view text) {
    std::string work;
    for (const char c : runtime::rightTrimmed(text)) {
        if (c == ',' || c == '$') continue;
        if (work.size() == kWorkWidth) break;
        work += c;
    }
    return work;
}

} // namespace

double priceTextToNumber(std::string_view text, bool assumeCents) {
    const std::string work = workText(text);
    double value = 0;
    if (!readNumber(work, value)) return 0;
    // A point means the supplier wrote units. Only a whole number is taken as cents: "1234" gives
    // 1234 / 100 = 12.34, while "12.5" stays 12.5.
    if (!assumeCents || work.find('.') != std::string::npos) return value;
    return value / 100;
}

bool readsAsPrice(std::string_view text) {
    const std::string work = workText(text);
    double value = 0;
    // A blank text passes because priceTextToNumber turns it into 0, the number it holds.
    return leftTrimmed(work).empty() || readNumber(work, value);
}

std::string normalisePartCode(std::string_view code, bool removeSpaces) {
    // Without removeSpaces only the blanks at both ends go; blanks inside the code stay.
    if (!removeSpaces) return runtime::rightTrimmed(leftTrimmed(code));
    std::string result;
    for (const char c : code) {
        if (c == ' ') continue;
        if (result.size() == kCodeLimit) break;
        result += c;
    }
    return result;
}

std::string stripLeadingZeros(std::string_view code) {
    code = leftTrimmed(code);
    // Only leading blanks are trimmed, so "0012 " gives "12 ".
    while (!code.empty() && code.front() == '0')
        code.remove_prefix(1);
    return std::string(code);
}

} // namespace import
