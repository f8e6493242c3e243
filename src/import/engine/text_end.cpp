/*
 * Finds where the readable text of a file stops by scanning its tail backwards for a closing run
 * of Ctrl-Z, CR and LF bytes, and reports the earliest Ctrl-Z in that run.
 */
#include "import/engine/text_end.h"

#include <filesystem>
#include <fstream>

namespace import {
namespace {

constexpr char kDosEndOfFile = '\x1A';
constexpr std::uint64_t kTailBlock = 4096;

bool closesText(char c) {
    return c == kDosEndOfFile || c == '\r' || c == '\n';
}

} // namespace

// Read backwards a block at a time until a byte that is no part of the closing run.
std::optional<std::uint64_t> dosEndOfFile(const std::string& path) {
    std::error_code error;
    std::uint64_t end = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in) return std::nullopt;
    std::optional<std::uint64_t> closing;
    std::string block;
    while (end > 0) {
        const std::uint64_t from = end > kTailBlock ? end - kTailBlock : 0;
        block.resize(static_cast<std::size_t>(end - from));
        in.seekg(static_cast<std::streamoff>(from));
        if (!in.read(block.data(), static_cast<std::streamsize>(block.size()))) break;
        std::size_t i = block.size();
        // Each Ctrl-Z met overwrites `closing`, so the one kept is the earliest of the run:
        // "AB\r\n\x1A\r\n" gives 4. An empty file gives none, and a failed read returns what was
        // found so far.
        while (i > 0 && closesText(block[i - 1]))
            if (block[--i] == kDosEndOfFile) closing = from + i;
        if (i > 0) break;
        end = from;
    }
    return closing;
}

} // namespace import
