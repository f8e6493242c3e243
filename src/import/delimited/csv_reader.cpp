#include "import/delimited/csv_reader.h"

#include "import/engine/text_end.h"
#include "runtime/text_encoding.h"

#include <algorithm>
#include <filesystem>

namespace import {
namespace {

constexpr std::size_t kChunk = 1 << 20;
// A field's bytes kept before conversion: enough for kFieldLimit characters of UTF-8.
constexpr std::size_t kFieldBytes = 4 * CsvReader::kFieldLimit;

} // namespace

CsvReader::CsvReader(const std::string& path, CsvFormat format)
    : m_in(path, std::ios::binary), m_open(m_in.is_open()), m_format(format) {
    std::error_code error;
    if (m_open) m_size = std::filesystem::file_size(path, error);
    m_textEnd = dosEndOfFile(path);
    // A UTF-8 byte order mark is no part of the first field.
    if (get() == 0xEF && get() == 0xBB && get() == 0xBF) m_start = 3;
    seek(0);
}

bool CsvReader::fill() {
    m_consumed += m_pos;
    // No more than the file has left, so that a small file is not read into a large buffer;
    // at least a byte, for a file that grew since it was opened.
    const std::uint64_t left = m_size > m_consumed ? m_size - m_consumed : 1;
    m_buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, left)));
    m_in.read(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
    m_buffer.resize(static_cast<std::size_t>(m_in.gcount()));
    if (m_textEnd && m_consumed + m_buffer.size() > *m_textEnd)
        m_buffer.resize(static_cast<std::size_t>(*m_textEnd - std::min(m_consumed, *m_textEnd)));
    m_pos = 0;
    return !m_buffer.empty();
}

int CsvReader::peek() {
    if (m_pos >= m_buffer.size() && !fill()) return -1;
    return static_cast<unsigned char>(m_buffer[m_pos]);
}

int CsvReader::get() {
    const int c = peek();
    if (c >= 0) ++m_pos;
    return c;
}

void CsvReader::seek(std::uint64_t offset) {
    offset = std::max(offset, m_start);
    m_in.clear();
    m_in.seekg(static_cast<std::streamoff>(offset));
    m_buffer.clear();
    m_pos = 0;
    m_consumed = offset;
}

double CsvReader::fraction() const {
    return m_size == 0 ? 1.0 : static_cast<double>(offset()) / static_cast<double>(m_size);
}

void CsvReader::endField(std::string& bytes, std::vector<std::string>& fields,
                         std::size_t& count) const {
    if (count < kFieldCount) {
        if (fields.size() <= count) fields.emplace_back();
        std::string& field = fields[count++];
        // Plain ASCII of a field's length, the usual case, needs no conversion.
        const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii && bytes.size() <= kFieldLimit)
            field.swap(bytes);
        else
            field = runtime::fitText(runtime::toUtf8(bytes, m_format.oem ? runtime::Encoding::Cp437
                                                                         : runtime::Encoding::Utf8),
                                     kFieldLimit);
    }
    bytes.clear();
}

// One pass over the record's bytes: a quote opens a quoted stretch only at the
// start of a field; inside it a doubled quote is one quote and a line end is text.
bool CsvReader::next(std::vector<std::string>& fields) {
    std::size_t count = 0;
    std::string& bytes = m_bytes;
    bytes.clear();
    bool inQuotes = false, fieldStart = true, any = false;
    for (int c = get();; c = get()) {
        if (c < 0) {
            if (!any) return false;
            endField(bytes, fields, count);
            fields.resize(count);
            return true;
        }
        if (inQuotes) {
            if (c == '"' && peek() == '"') {
                get();
            } else if (c == '"') {
                inQuotes = false;
                continue;
            }
            if (bytes.size() < kFieldBytes) bytes += static_cast<char>(c);
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (c == '\r' && peek() == '\n') get();
            if (!any) continue; // a blank line is no record
            endField(bytes, fields, count);
            fields.resize(count);
            return true;
        }
        any = true;
        if (c == static_cast<unsigned char>(m_format.separator)) {
            endField(bytes, fields, count);
            fieldStart = true;
            continue;
        }
        if (c == '"' && m_format.quoted && fieldStart) {
            inQuotes = true;
            fieldStart = false;
            continue;
        }
        fieldStart = false;
        if (bytes.size() < kFieldBytes) bytes += static_cast<char>(c);
    }
}

std::size_t offeredFieldCount(const std::vector<std::string>& fields) {
    std::size_t count = std::min(fields.size(), kOfferedSourceFields);
    while (count > 0 && fields[count - 1].empty())
        --count;
    return count;
}

} // namespace import
