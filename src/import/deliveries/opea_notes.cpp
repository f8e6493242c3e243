/*
 * Indexes a notes file once and reads a part's note lines back when they are asked for. The
 * constructor scans each line up to the Ctrl-Z end and stores the hash of its part code with the
 * line's byte offset, then sorts by hash and offset. memoFor finds the hash by binary search,
 * seeks to each offset, rereads the line and compares the real code, so only the index stays in
 * memory. Both sides go through codeOf, so codes are normalised the same way.
 */
#include "import/deliveries/opea_notes.h"

#include "import/fixed_width/flat_reader.h"
#include "import/engine/price_text.h"
#include "import/engine/text_end.h"
#include "runtime/text_encoding.h"

#include <algorithm>
#include <functional>

namespace import {
namespace {

// Positions of the notes record.
constexpr int kCodeStart = 11, kCodeLength = 20, kTextStart = 34, kTextLength = 65;

std::uint64_t hashOf(std::string_view code) {
    return std::hash<std::string_view>{}(code);
}

// A line read from `offset` without its line end and short of the text's end.
void trimLine(std::string& line, std::uint64_t offset, std::uint64_t end) {
    // Clips a line that runs past the end: at offset 90 with end 100, a 15-character line keeps
    // 10.
    if (offset + line.size() > end) line.resize(static_cast<std::size_t>(end - offset));
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

void readLine(std::istream& in, std::uint64_t offset, std::uint64_t end, std::string& line) {
    in.seekg(static_cast<std::streamoff>(offset));
    std::getline(in, line);
    trimLine(line, offset, end);
}

} // namespace

OpeaNotes::OpeaNotes(const std::string& path, bool removeSpaces)
    : m_in(path, std::ios::binary), m_removeSpaces(removeSpaces) {
    if (!m_in) return;
    // Without a closing Ctrl-Z the maximum is kept, so the whole file counts.
    m_end = dosEndOfFile(path).value_or(m_end);
    std::uint64_t offset = 0;
    while (m_in && offset < m_end) {
        const auto at = offset;
        std::getline(m_in, m_line);
        // A final empty read at end of file is no line.
        if (m_in.eof() && m_line.empty()) break;
        // The 1 counts the '\n' that getline drops, which keeps each offset on a line start.
        offset += m_line.size() + 1;
        trimLine(m_line, at, m_end);
        const std::string code = codeOf(m_line);
        if (!code.empty()) m_index.push_back({hashOf(code), at});
    }
    // Clears the end-of-file state so that the seeks in memoFor can read.
    m_in.clear();
    std::sort(m_index.begin(), m_index.end());
}

std::string OpeaNotes::codeOf(std::string_view line) const {
    // Only the first 64 bytes are converted, which covers the code field.
    return normalisePartCode(fieldText(runtime::toUtf8(line.substr(0, 64), runtime::Encoding::Utf8),
                                       kCodeStart, kCodeLength),
                             m_removeSpaces);
}

bool OpeaNotes::memoFor(const std::string& code, std::string& memo) {
    const Entry first{hashOf(code), 0};
    auto it = std::lower_bound(m_index.begin(), m_index.end(), first);
    bool found = false;
    std::size_t taken = 0;
    // Equal hashes lie together in offset order, so matching lines come in file order, and at most
    // kMemoLines of them are taken.
    for (; it != m_index.end() && it->hash == first.hash && taken < kMemoLines; ++it) {
        readLine(m_in, it->offset, m_end, m_line);
        // Another code with the same hash is passed over.
        if (codeOf(m_line) != code) continue;
        // memo is cleared only when a real match is found, so a miss leaves it as it was.
        if (!found) memo.clear(), found = true;
        if (taken++ > 0) memo += '\n';
        const std::string text = runtime::toUtf8(m_line, runtime::Encoding::Utf8);
        memo += runtime::rightTrimmed(fieldText(text, kTextStart, kTextLength));
    }
    // Clears any end-of-file or failure state left by the last read before the next call seeks.
    m_in.clear();
    return found;
}

} // namespace import
