#include "import/deliveries/opea_notes.h"

#include "import/fixed_width/flat_reader.h"
#include "import/engine/price_text.h"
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

// A line of the file without its line end, as UTF-8 text.
void readLine(std::istream& in, std::string& line) {
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

} // namespace

OpeaNotes::OpeaNotes(const std::string& path, bool removeSpaces)
    : m_in(path, std::ios::binary), m_removeSpaces(removeSpaces) {
    if (!m_in) return;
    std::uint64_t offset = 0;
    while (m_in) {
        const auto at = offset;
        std::getline(m_in, m_line);
        if (m_in.eof() && m_line.empty()) break;
        offset += m_line.size() + 1;
        if (!m_line.empty() && m_line.back() == '\r') m_line.pop_back();
        const std::string code = codeOf(m_line);
        if (!code.empty()) m_index.push_back({hashOf(code), at});
    }
    m_in.clear();
    std::sort(m_index.begin(), m_index.end());
}

std::string OpeaNotes::codeOf(std::string_view line) const {
    return normalisePartCode(fieldText(runtime::toUtf8(line.substr(0, 64), runtime::Encoding::Utf8),
                                       kCodeStart, kCodeLength),
                             m_removeSpaces);
}

bool OpeaNotes::memoFor(const std::string& code, std::string& memo) {
    const Entry first{hashOf(code), 0};
    auto it = std::lower_bound(m_index.begin(), m_index.end(), first);
    bool found = false;
    std::size_t taken = 0;
    for (; it != m_index.end() && it->hash == first.hash && taken < kMemoLines; ++it) {
        m_in.seekg(static_cast<std::streamoff>(it->offset));
        readLine(m_in, m_line);
        // Another code with the same hash is passed over.
        if (codeOf(m_line) != code) continue;
        if (!found) memo.clear(), found = true;
        if (taken++ > 0) memo += '\n';
        const std::string text = runtime::toUtf8(m_line, runtime::Encoding::Utf8);
        memo += runtime::rightTrimmed(fieldText(text, kTextStart, kTextLength));
    }
    m_in.clear();
    return found;
}

} // namespace import
