/*
 * Reads and writes one-character flags in a flag string, with positions counted from 1: reading
 * past either end gives 0, and writing past the end first grows the string.
 */
#include "pricefile/option_flags.h"

namespace core {

int flagAt(const std::string& flags, int position) {
    if (position < 1 || static_cast<std::size_t>(position) > flags.size()) return 0;
    const char c = flags[static_cast<std::size_t>(position - 1)];
    if (c >= '0' && c <= '9') return c - '0';
    return c == 'Y' ? 1 : 0;
}

void setFlagAt(std::string& flags, int position, char value) {
    if (position < 1) return;
    const auto index = static_cast<std::size_t>(position - 1);
    // For example, writing position 5 into a 3-character string pads index 3 with a blank and
    // gives a 5-character string.
    if (flags.size() <= index) flags.resize(index + 1, ' ');
    flags[index] = value;
}

} // namespace core
