/*
 * Formats and reads values through picture strings. pictureType reads the letter after '@'.
 * formatPicture sends @p and @k to formatPattern, @d to formatDate and @s to formatText; anything
 * else takes the number path, parseNumberPicture then formatNumber. pictureWidth calls the same
 * parsers, so a column's width matches what formatting produces. parsePicture reads typed text
 * back. appendShortestText writes plain decimals for listings.
 */
#include "runtime/picture.h"

#include "runtime/day_number.h"
#include "runtime/text_encoding.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace runtime {
namespace {

// The options read from an @n picture. After parsing, fill is always ' ', '*' or '0'.
struct NumberPicture {
    int width = 0;
    int places = 0;
    char fill = ' ';
    bool grouping = true;
    bool blankWhenZero = false;
    bool currency = false;
};

// Without '@' and a second character the type is '\0'. Such a picture takes the number path with
// width 0, where every value formats to an empty text.
char pictureType(const std::string& picture) {
    return picture.size() > 1 && picture[0] == '@'
               ? static_cast<char>(std::tolower(static_cast<unsigned char>(picture[1])))
               : '\0';
}

// Reads decimal digits from `pos`, leaves `pos` on the first non-digit, and returns 0 when there
// are none.
int readNumber(const std::string& text, std::size_t& pos) {
    int value = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
        value = value * 10 + (text[pos++] - '0');
    return value;
}

NumberPicture parseNumberPicture(const std::string& picture) {
    NumberPicture result;
    // Skips the '@' and the type letter.
    std::size_t pos = 2;
    for (; pos < picture.size(); ++pos) {
        const char c = picture[pos];
        if (c == '$')
            result.currency = true;
        else if (c == '-')
            continue;
        else if (c == '*' || c == '_' ||
                 (c == '0' && pos + 1 < picture.size() &&
                  std::isdigit(static_cast<unsigned char>(picture[pos + 1])))) {
            result.fill = c == '_' ? ' ' : c;
            // '*' keeps grouping, while '_' and '0' turn it off.
            result.grouping = c != '_' && c != '0';
        } else
            break;
    }
    result.width = readNumber(picture, pos);
    if (pos < picture.size() && picture[pos] == '.') result.places = readNumber(picture, ++pos);
    // Any 'B' after the width turns on blanking, and all other trailing characters are ignored.
    for (; pos < picture.size(); ++pos)
        if (picture[pos] == 'B' || picture[pos] == 'b') result.blankWhenZero = true;
    return result;
}

// Puts a comma before every third digit from the right: "1234567" has lead 1 and gets commas
// before indexes 1 and 4, giving "1,234,567"; "123456" gives "123,456".
std::string groupThousands(const std::string& digits) {
    std::string out;
    const std::size_t lead = digits.size() % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (i - lead) % 3 == 0 && i >= lead) out += ',';
        out += digits[i];
    }
    return out;
}

std::string formatNumber(double value, const NumberPicture& pic) {
    char buffer[64];
    // Formats the magnitude rounded to the places; the sign is added back afterwards.
    std::snprintf(buffer, sizeof buffer, "%.*f", pic.places, std::fabs(value));
    std::string body(buffer);
    // Negative only when the rounded text has a nonzero digit, so -0.004 at 2 places shows "0.00",
    // not "-0.00".
    const bool negative = value < 0 && body.find_first_not_of("0.") != std::string::npos;
    if (pic.blankWhenZero && body.find_first_not_of("0.") == std::string::npos)
        return std::string(static_cast<std::size_t>(pic.width), ' ');
    const std::size_t dot = body.find('.');
    std::string whole = body.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? "" : body.substr(dot);
    if (pic.grouping) whole = groupThousands(whole);
    std::string text = (pic.currency ? "$" : "") + whole + fraction;
    if (negative) text = "-" + text;
    const auto width = static_cast<std::size_t>(pic.width);
    // A text wider than the column becomes all '#', never cut.
    if (text.size() > width) return std::string(width, '#');
    const char fill = pic.fill == '0' || pic.fill == '*' ? pic.fill : ' ';
    // With a visible fill the sign goes in front of it: -5 in "@n05" gives "-" + "000" + "5" =
    // "-0005".
    if (fill != ' ' && negative)
        return "-" + std::string(width - text.size(), fill) + text.substr(1);
    return std::string(width - text.size(), fill) + text;
}

// "@P##-###PB": the whole number's digits fill the pattern's digit places from the
// right ('#' shows a leading zero, '<' a blank); the other characters stand.
std::string formatPattern(double value, const std::string& picture) {
    const char close = picture[1];
    // The last occurrence of the opening letter closes the pattern. In "@P##-###PB" it sits at
    // index 8, giving "##-###". With no closing letter, the only match is index 1, and the pattern
    // is empty.
    const std::size_t end = picture.rfind(close);
    const std::string pattern = end > 2 ? picture.substr(2, end - 2) : std::string();
    const bool blankWhenZero =
        picture.find_first_of("bB", end == std::string::npos ? 2 : end) != std::string::npos;
    const auto places = static_cast<std::size_t>(
        std::count_if(pattern.begin(), pattern.end(), [](char c) { return c == '#' || c == '<'; }));
    // The sign is dropped and the value rounded to a whole number.
    const long long whole = std::llround(std::fabs(value));
    if (blankWhenZero && whole == 0) return std::string(pattern.size(), ' ');
    std::string digits = std::to_string(whole);
    if (digits.size() > places) return std::string(pattern.size(), '#');
    // Digits are left-padded with zeros to the place count. For "<<##" and 42 this gives "0042",
    // and since the leading zeros under '<' show as blanks, the output is "  42".
    digits.insert(0, places - digits.size(), '0');
    std::string out;
    std::size_t next = 0;
    bool leading = true;
    for (const char c : pattern) {
        if (c != '#' && c != '<') {
            out += c;
            continue;
        }
        const char digit = digits[next++];
        leading = leading && digit == '0';
        out += leading && c == '<' ? ' ' : digit;
    }
    return out;
}

} // namespace

std::string formatPicture(double value, const std::string& picture) {
    const char type = pictureType(picture);
    if (type == 'p' || type == 'k') return formatPattern(value, picture);
    if (type == 'd') {
        // Any 'b' or 'B' blanks a zero date, and the result is then empty rather than padded to
        // the width.
        const bool blank = picture.find_first_of("bB") != std::string::npos;
        if (blank && value == 0) return {};
        // Truncated toward zero to a day number.
        return formatDate(static_cast<DayNumber>(value));
    }
    // std::to_string prints six decimals, so 1.5 becomes "1.500000" before it is cut to the @s
    // width.
    if (type == 's') return formatText(std::to_string(value), picture);
    return formatNumber(value, parseNumberPicture(picture));
}

std::string formatText(const std::string& text, const std::string& picture) {
    std::size_t pos = 2;
    // Only an @s picture sets a width; a width of 0 or any other picture leaves the text as it is.
    const int width = pictureType(picture) == 's' ? readNumber(picture, pos) : 0;
    return width > 0 ? fitText(text, static_cast<std::size_t>(width)) : text;
}

int pictureWidth(const std::string& picture) {
    switch (pictureType(picture)) {
    case 'n':
        return parseNumberPicture(picture).width;
    case 'd':
        // Measured from a formatted date, so the width follows formatDate's layout.
        return static_cast<int>(formatDate(4).size()); // dd/mm/yyyy
    case 'p':
    case 'k':
        // Formatting zero gives the width, because a blank, '#' or digit result always has the
        // pattern's length.
        return static_cast<int>(formatPattern(0, picture).size());
    case 's': {
        std::size_t pos = 2;
        return readNumber(picture, pos);
    }
    default:
        return 0;
    }
}

bool isNumberPicture(const std::string& picture) {
    return pictureType(picture) == 'n';
}

namespace {

// Prices mostly sit on whole cents; such a value prints from its cent count
// without the general conversion. True when it did.
bool appendWholeCents(std::string& out, double value) {
    // Also rejects NaN and infinities, and keeps value * 100 well within long long.
    if (!(std::fabs(value) < 1e13)) return false;
    const long long cents = std::llround(value * 100);
    // Only a value that its cent count reproduces exactly takes this path: 0.1 gives 10 cents and
    // 10 / 100 == 0.1. Any other value falls back to to_chars.
    if (static_cast<double>(cents) / 100 != value) return false;
    const long long magnitude = cents < 0 ? -cents : cents;
    if (cents < 0) out += '-';
    out += std::to_string(magnitude / 100);
    const long long fraction = magnitude % 100;
    if (fraction != 0) {
        out += '.';
        out += static_cast<char>('0' + fraction / 10);
        // A trailing zero cent is dropped, so 12.50 prints as "12.5".
        if (fraction % 10 != 0) out += static_cast<char>('0' + fraction % 10);
    }
    return true;
}

} // namespace

void appendShortestText(std::string& out, double value) {
    // Negative zero also equals 0 here and prints as "0".
    if (value == 0) {
        out += '0';
        return;
    }
    if (appendWholeCents(out, value)) return;
    char text[400];
    // Fixed notation with no precision gives the shortest text that reads back as the same value;
    // 400 bytes hold the longest double in that form.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    out.append(text, result.ptr);
}

std::string shortestText(double value) {
    std::string text;
    appendShortestText(text, value);
    return text;
}

std::optional<double> parsePicture(const std::string& text, const std::string& picture) {
    if (pictureType(picture) == 'd') {
        // A blank date entry is day 0.
        if (text.find_first_not_of(' ') == std::string::npos) return 0.0;
        const auto day = parseDate(text);
        return day ? std::optional<double>(*day) : std::nullopt;
    }
    std::string cleaned;
    for (const char c : text)
        if (c != ',' && c != ' ' && c != '$') cleaned += c;
    if (cleaned.empty()) return 0.0;
    char* end = nullptr;
    const double value = std::strtod(cleaned.c_str(), &end);
    // The whole text must be the number. strtod also reads "inf" and "nan", which the finiteness
    // check refuses.
    if (end != cleaned.c_str() + cleaned.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string patternEntryMask(const std::string& picture) {
    const char type = pictureType(picture);
    if (type != 'p' && type != 'k') return {};
    const char end = picture[1];
    // Stops at the first closing letter after the opening one, and at the picture's end when there
    // is none.
    const std::size_t close = picture.find(end, 2);
    std::string mask;
    for (std::size_t i = 2; i < std::min(close, picture.size()); ++i) {
        const char c = picture[i];
        // Letters, digits and mask metacharacters get a backslash so they stand as literals;
        // "@P##-##P" gives "00-00".
        if (c == '#' || c == '<')
            mask += '0';
        else if (std::isalnum(static_cast<unsigned char>(c)) ||
                 std::string_view("><!\\[]{}").find(c) != std::string_view::npos)
            mask += std::string("\\") + c;
        else
            mask += c;
    }
    return mask;
}

} // namespace runtime
