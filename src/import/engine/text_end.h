#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace import {

// Lists written by DOS programs often close with the end-of-file byte Ctrl-Z (0x1A).
// Such a byte, followed by nothing but line ends and further Ctrl-Z bytes, ends the
// text: no reader takes it for a record.
//
// Where the text of the file at `path` ends: the offset of its closing Ctrl-Z; none
// when it has none (the file is then read to its end, however far it grows meanwhile).
std::optional<std::uint64_t> dosEndOfFile(const std::string& path);

} // namespace import
