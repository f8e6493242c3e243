/*
 * Converts between UTF-8 and two single-byte code pages through code points. singleByteCode maps a
 * byte to its code point, appendUtf8 encodes a code point, and decodeAt reads one back. toUtf8
 * passes valid UTF-8 through unchanged and reads any other input byte by byte. fromUtf8 finds each
 * code point's byte by searching all 256 bytes. The character-count helpers treat every byte that
 * is not of the form 10xxxxxx as the start of a character.
 */
#include "runtime/text_encoding.h"

#include <array>
#include <cstdint>

namespace runtime {
namespace {

// Code points of bytes 0x80-0x9F in Windows-1252 (0 = unassigned, read as Latin-1).
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code points of bytes 0x80-0xFF in code page 437.
constexpr std::array<char16_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Encodes one code point in 1 to 4 bytes. U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Bytes below 0x80 map to themselves in both code pages. In Windows-1252, bytes from 0xA0 up and
// unassigned table slots keep their own value as a code point.
char32_t singleByteCode(unsigned char byte, Encoding from) {
    if (byte < 0x80) return byte;
    if (from == Encoding::Cp437) return kCp437High[byte - 0x80];
    if (byte < 0xA0 && kWindows1252High[byte - 0x80] != 0) return kWindows1252High[byte - 0x80];
    return byte;
}

// Length of the UTF-8 sequence starting with `lead`, 0 when `lead` cannot start one.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // Leads 0xC0 and 0xC1 and leads above 0xF4 start no sequence and give 0.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

char32_t decodeAt(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = sequenceLength(lead);
    // A bad lead or a sequence cut off by the end becomes '?' and consumes one byte; continuation
    // bytes are not checked here.
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return U'?';
    }
    // Keeps the lead's payload bits: 0x1F for 2 bytes, 0x0F for 3 and 0x07 for 4.
    char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (text[pos + i] & 0x3F);
    pos += length;
    return code;
}

} // namespace

// A sequence passes when its lead byte is in sequenceLength's ranges and every following byte has
// the form 10xxxxxx.
bool isValidUtf8(std::string_view bytes) {
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(bytes[pos]));
        if (length == 0 || pos + length > bytes.size()) return false;
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(bytes[pos + i]) & 0xC0) != 0x80) return false;
        pos += length;
    }
    return true;
}

std::string toUtf8(std::string_view bytes, Encoding from) {
    // Anything other than valid UTF-8 declared as UTF-8, including Windows-1252 input, is read
    // through the Windows-1252 table unless it is Cp437.
    if (from == Encoding::Utf8 && isValidUtf8(bytes)) return std::string(bytes);
    const Encoding single = from == Encoding::Cp437 ? Encoding::Cp437 : Encoding::Windows1252;
    std::string out;
    // Reserves room for some growth, since each byte from 0x80 up turns into 2 or 3 bytes.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes)
        appendUtf8(out, singleByteCode(static_cast<unsigned char>(c), single));
    return out;
}

std::string fromUtf8(std::string_view text, Encoding to) {
    if (to == Encoding::Utf8) return std::string(text);
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t code = decodeAt(text, pos);
        char byte = '?';
        // The lowest matching byte wins. In Windows-1252 an unassigned slot maps to its own value,
        // so that code point finds that byte again. A decodeAt '?' finds the '?' byte.
        for (unsigned b = 0; b < 256; ++b) {
            if (singleByteCode(static_cast<unsigned char>(b), to) == code) {
                byte = static_cast<char>(b);
                break;
            }
        }
        out += byte;
    }
    return out;
}

std::size_t utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

std::string withoutLastCharacter(std::string_view text) {
    std::size_t end = text.size();
    // Steps back over continuation bytes, then drops the lead byte: "é" (C3 A9) gives "". An empty
    // text stays empty.
    while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end > 0 ? end - 1 : 0));
}

std::string rightTrimmed(std::string_view text) {
    std::size_t end = text.size();
    // Trailing NUL bytes are removed along with blanks.
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0'))
        --end;
    return std::string(text.substr(0, end));
}

std::string fitText(std::string_view text, std::size_t width) {
    std::size_t pos = 0;
    for (std::size_t count = 0; pos < text.size() && count < width; ++count) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(text[pos]));
        // An invalid lead counts as one byte. A sequence may claim more bytes than remain, which
        // the min below caps.
        pos += length == 0 ? 1 : length;
    }
    // Whatever was cut, trailing blanks go too: "ab  cd" at width 4 gives "ab".
    return rightTrimmed(text.substr(0, std::min(pos, text.size())));
}

std::string padText(std::string_view text, std::size_t width) {
    std::string fitted = fitText(text, width);
    // Bytes that are no UTF-8 (a request from an outside program) may count as more
    // characters than fitText() took: such a text is left as it is, never padded below 0.
    const std::size_t shown = utf8Length(fitted);
    // "abc" at width 5 gives "abc  ".
    if (shown < width) fitted.append(width - shown, ' ');
    return fitted;
}

} // namespace runtime
