#pragma once

#include <string>
#include <string_view>

namespace runtime {

// Supplier files arrive in one of these; inside the program every text is UTF-8.
enum class Encoding { Utf8, Windows1252, Cp437 };

// True when `bytes` is well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);
// Converts `bytes` in `from` to UTF-8. Invalid UTF-8 input is read as Windows-1252,
// which is what such a file almost always is.
std::string toUtf8(std::string_view bytes, Encoding from);
// Converts UTF-8 text to `to`; characters the target cannot hold become '?'.
std::string fromUtf8(std::string_view text, Encoding to);

// Number of characters (code points) of UTF-8 text.
std::size_t utf8Length(std::string_view text);
// UTF-8 text without its last character (not just its last byte).
std::string withoutLastCharacter(std::string_view text);
// The first `width` characters of UTF-8 text, without trailing blanks.
std::string fitText(std::string_view text, std::size_t width);
// UTF-8 text padded with blanks (or cut) to exactly `width` characters.
std::string padText(std::string_view text, std::size_t width);
// Text without trailing blanks.
std::string rightTrimmed(std::string_view text);

} // namespace runtime
