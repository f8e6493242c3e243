#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace import {

// How a record of a flat file ends.
enum class EndOfRecord { CrLf, Cr, Lf };

// Reads a flat price list one record (line) at a time as UTF-8 text: a UTF-8
// file as it is, anything else as Windows-1252, or as code page 437 when the
// file is "OEM". Records are cut at 5000 characters. A closing Ctrl-Z ends the file.
class FlatReader {
public:
    FlatReader(const std::string& path, EndOfRecord end, bool oem);

    bool isOpen() const { return m_open; }
    // The next record; false at the end of the file.
    bool next(std::string& line);
    // How far through the file the reader is, 0 to 1.
    double fraction() const;

    static constexpr std::size_t kRecordLimit = 5000;

private:
    bool fill();

    std::ifstream m_in;
    bool m_open;
    EndOfRecord m_end;
    bool m_oem;
    std::string m_buffer;
    std::size_t m_pos = 0;
    std::uint64_t m_consumed = 0;
    std::uint64_t m_size = 0;
    std::uint64_t m_read = 0; // bytes read from the file
    std::optional<std::uint64_t> m_textEnd;
    bool m_eof = false;
};

// The text of the field at character `start` (1-based) and `length` characters
// of a record, as a view into it; empty past the end of the record.
std::string_view fieldText(std::string_view line, int start, int length);

} // namespace import
