#pragma once

#include <charconv>
#include <string>

namespace cli {

// A number argument read whole and within [low, high]; anything else (a sign where
// none fits, a suffix, "nan", a value out of range) is refused and `value` left alone.
template <class T> bool readNumber(const std::string& text, T& value, T low, T high) {
    T read{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), read);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !(read >= low && read <= high))
        return false;
    value = read;
    return true;
}

} // namespace cli
