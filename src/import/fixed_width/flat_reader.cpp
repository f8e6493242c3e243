/*
 * Streams a text file record by record through a buffer that keeps only the unread tail, stopping
 * at a closing Ctrl-Z that dosEndOfFile finds when the reader opens. Each record is cut at its
 * marker, converted to UTF-8 unless it is all ASCII, and capped at 5000 characters; fieldText then
 * slices records by character position.
 */
#include "import/fixed_width/flat_reader.h"

#include "import/engine/text_end.h"
#include "runtime/text_encoding.h"

#include <algorithm>
#include <filesystem>

namespace import {
namespace {

constexpr std::size_t kChunk = 1 << 20;

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Byte offset of character `index` (0-based) of UTF-8 text, or its size.
std::size_t byteOffset(std::string_view text, std::size_t index) {
    std::size_t pos = 0;
    while (pos < text.size() && index > 0) {
        ++pos;
        // Continuation bytes (10xxxxxx) are skipped, so each step passes one whole character.
        while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
            ++pos;
        --index;
    }
    return pos;
}

} // namespace

FlatReader::FlatReader(const std::string& path, EndOfRecord end, bool oem)
    : m_in(path, std::ios::binary), m_open(m_in.is_open()), m_end(end), m_oem(oem) {
    std::error_code error;
    if (m_open) m_size = std::filesystem::file_size(path, error);
    m_textEnd = dosEndOfFile(path);
}

bool FlatReader::fill() {
    if (m_eof) return false;
    // Dropping consumed bytes keeps the buffer to the unread part plus one chunk.
    m_buffer.erase(0, m_pos);
    m_pos = 0;
    const std::size_t had = m_buffer.size();
    // A small list needs no megabyte of buffer (the file may grow while read: the
    // loop reads on until the end).
    const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, m_size + 1));
    m_buffer.resize(had + chunk);
    m_in.read(m_buffer.data() + had, static_cast<std::streamsize>(chunk));
    m_buffer.resize(had + static_cast<std::size_t>(m_in.gcount()));
    m_read += static_cast<std::uint64_t>(m_in.gcount());
    if (!m_in) m_eof = true;
    if (m_textEnd && m_read >= *m_textEnd) {
        // The bytes read past the Ctrl-Z are cut off: with the Ctrl-Z at 4 and 7 bytes read, 3 go.
        m_buffer.resize(m_buffer.size() - static_cast<std::size_t>(m_read - *m_textEnd));
        m_eof = true;
    }
    return m_buffer.size() > had;
}

bool FlatReader::next(std::string& line) {
    const std::string_view marker = m_end == EndOfRecord::CrLf ? "\r\n"
                                    : m_end == EndOfRecord::Cr ? "\r"
                                                               : "\n";
    std::size_t found;
    while ((found = m_buffer.find(marker, m_pos)) == std::string::npos)
        if (!fill()) break;
    // A last record without a marker is still returned; false comes only once the buffer holds
    // nothing more.
    if (found == std::string::npos && m_pos >= m_buffer.size()) return false;
    const std::size_t end = found == std::string::npos ? m_buffer.size() : found;
    const std::string_view bytes(m_buffer.data() + m_pos, end - m_pos);
    const std::size_t next = found == std::string::npos ? end : end + marker.size();
    // Raw bytes including the marker are counted, so fraction() follows the file's bytes rather
    // than the converted text.
    m_consumed += next - m_pos;
    m_pos = next;
    if (isAscii(bytes))
        line.assign(bytes.substr(0, kRecordLimit));
    else {
        line = runtime::toUtf8(bytes, m_oem ? runtime::Encoding::Cp437 : runtime::Encoding::Utf8);
        line.resize(byteOffset(line, kRecordLimit));
    }
    return true;
}

double FlatReader::fraction() const {
    return m_size == 0
               ? 1.0
               : std::min(1.0, static_cast<double>(m_consumed) / static_cast<double>(m_size));
}

std::string_view fieldText(std::string_view line, int start, int length) {
    if (start < 1 || length < 1) return {};
    const auto first = static_cast<std::size_t>(start - 1);
    const auto count = static_cast<std::size_t>(length);
    if (isAscii(line)) return first < line.size() ? line.substr(first, count) : std::string_view();
    const std::size_t from = byteOffset(line, first);
    const std::size_t to = from + byteOffset(line.substr(from), count);
    return line.substr(from, to - from);
}

} // namespace import
