#pragma once

#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace import {

// The notes file (".TXT") of a delivery file: one line per note line, each naming the
// part it belongs to. The file is indexed once (a hash of the code and the line's
// place, never the text), and a part's lines are read back when its record comes. A
// closing Ctrl-Z ends the file.
class OpeaNotes {
public:
    // A missing file gives no notes.
    OpeaNotes(const std::string& path, bool removeSpaces);

    // The memo of `code` (its note lines in file order, clipped, one per line, at
    // most kMemoLines); false, leaving `memo` alone, when the file has no line for it.
    bool memoFor(const std::string& code, std::string& memo);

    std::size_t lines() const { return m_index.size(); }

    static constexpr std::size_t kMemoLines = 71;

private:
    struct Entry {
        std::uint64_t hash;
        std::uint64_t offset;
        bool operator<(const Entry& other) const {
            return hash != other.hash ? hash < other.hash : offset < other.offset;
        }
    };
    std::string codeOf(std::string_view line) const;

    std::ifstream m_in;
    bool m_removeSpaces;
    std::vector<Entry> m_index;
    std::string m_line;
    std::uint64_t m_end = std::numeric_limits<std::uint64_t>::max(); // before a closing Ctrl-Z
};

} // namespace import
