#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace import {

// How a delimited file is written.
struct CsvFormat {
    char separator = ',';
    // Fields in double quotes, as RFC 4180 reads them: a doubled quote inside quotes is
    // one quote; separators and line breaks inside quotes belong to the field. Off,
    // quotes are ordinary characters.
    bool quoted = true;
    // Code page 437 ("OEM") rather than UTF-8 or Windows-1252.
    bool oem = false;
};

// Reads a delimited file one record at a time, each field as UTF-8 text (a field that
// is not UTF-8 is read as Windows-1252, or as code page 437 when the file is OEM).
// Fields are read whole up to kFieldLimit characters, the longest a part's field
// holds; fields beyond the kFieldCount-th are not read. Blank lines are no records,
// and a closing Ctrl-Z ends the file.
class CsvReader {
public:
    CsvReader(const std::string& path, CsvFormat format);

    bool isOpen() const { return m_open; }
    // The next record's fields; false at the end of the file.
    bool next(std::vector<std::string>& fields);
    // The byte offset of the record next() reads, and a move back to one.
    std::uint64_t offset() const { return m_consumed + m_pos; }
    void seek(std::uint64_t offset);
    // How far through the file the reader is, 0 to 1.
    double fraction() const;

    static constexpr std::size_t kFieldLimit = 5000;
    static constexpr std::size_t kFieldCount = 255;

private:
    // The next byte, or -1 at the end of the file.
    int get();
    int peek();
    bool fill();
    // Moves the field's bytes into fields[count] (as UTF-8, cut to the field limit).
    void endField(std::string& bytes, std::vector<std::string>& fields, std::size_t& count) const;

    std::ifstream m_in;
    bool m_open;
    CsvFormat m_format;
    std::string m_buffer;
    std::size_t m_pos = 0;
    std::uint64_t m_consumed = 0;
    std::uint64_t m_size = 0;
    std::uint64_t m_start = 0; // past a byte order mark
    std::optional<std::uint64_t> m_textEnd;
    std::string m_bytes;       // the field being read
};

// Source fields beyond these are not offered for mapping.
inline constexpr std::size_t kOfferedSourceFields = 150;

// The source fields a record offers for mapping: 1 up to the last non-empty one of
// the first kOfferedSourceFields.
std::size_t offeredFieldCount(const std::vector<std::string>& fields);

} // namespace import
