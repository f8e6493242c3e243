#include "import/workbooks/xls_formulas.h"

#include "import/workbooks/workbook.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace import {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
// A workbook stream larger than this is no price list.
constexpr std::size_t kLargestStream = std::size_t{1} << 30;

std::uint32_t u32(const Bytes& b, std::size_t at) {
    if (at + 4 > b.size()) return kEndOfChain;
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t u16(const Bytes& b, std::size_t at) {
    return at + 2 > b.size() ? 0 : static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// The compound file the workbook is stored in: its sectors, allocation table and
// directory, enough to read one stream.
class CompoundFile {
public:
    explicit CompoundFile(Bytes file) : m_file(std::move(file)) {
        if (m_file.size() < 512 || std::memcmp(m_file.data(), "\xD0\xCF\x11\xE0", 4) != 0) return;
        const unsigned shift = u16(m_file, 0x1E);
        if (shift != 9 && shift != 12) return;
        m_sector = std::size_t{1} << shift;
        readAllocationTable();
        m_ok = true;
    }

    // The stream named `name` (ASCII), or empty.
    Bytes stream(const std::string& name) const {
        if (!m_ok) return {};
        const Bytes directory = chain(u32(m_file, 0x30), m_fat, kLargestStream);
        const Bytes root(directory.begin(),
                         directory.begin() + std::min<std::size_t>(128, directory.size()));
        for (std::size_t at = 0; at + 128 <= directory.size(); at += 128) {
            if (!named(directory, at, name) || directory[at + 0x42] != 2) continue;
            const std::size_t size = u32(directory, at + 0x78);
            if (size > kLargestStream) return {};
            const std::uint32_t start = u32(directory, at + 0x74);
            if (size >= u32(m_file, 0x38)) return chain(start, m_fat, size);
            // A small stream lives in the mini stream, in 64-byte pieces.
            const Bytes miniStream = chain(u32(root, 0x74), m_fat, u32(root, 0x78));
            const Bytes miniFatBytes = chain(u32(m_file, 0x3C), m_fat, kLargestStream);
            Bytes out;
            for (std::uint32_t piece = start; piece != kEndOfChain && out.size() < size;
                 piece = u32(miniFatBytes, std::size_t{piece} * 4)) {
                const std::size_t from = std::size_t{piece} * 64;
                if (from + 64 > miniStream.size()) return {};
                out.insert(out.end(), miniStream.begin() + static_cast<long>(from),
                           miniStream.begin() + static_cast<long>(from + 64));
            }
            out.resize(std::min(out.size(), size));
            return out;
        }
        return {};
    }

private:
    static bool named(const Bytes& directory, std::size_t at, const std::string& name) {
        const std::size_t length = u16(directory, at + 0x40);
        if (length != (name.size() + 1) * 2) return false;
        for (std::size_t i = 0; i < name.size(); ++i)
            if (directory[at + 2 * i] != static_cast<unsigned char>(name[i]) ||
                directory[at + 2 * i + 1] != 0)
                return false;
        return true;
    }

    const unsigned char* sectorData(std::uint32_t sector) const {
        const std::size_t from = (std::size_t{sector} + 1) * m_sector;
        return from + m_sector <= m_file.size() ? m_file.data() + from : nullptr;
    }

    void readAllocationTable() {
        std::vector<std::uint32_t> fatSectors;
        for (std::size_t i = 0; i < 109; ++i)
            if (const std::uint32_t s = u32(m_file, 0x4C + 4 * i); s < kEndOfChain)
                fatSectors.push_back(s);
        std::uint32_t difat = u32(m_file, 0x44);
        for (std::size_t guard = 0; difat < kEndOfChain && guard < 100000; ++guard) {
            const unsigned char* data = sectorData(difat);
            if (!data) break;
            const Bytes sector(data, data + m_sector);
            for (std::size_t i = 0; i + 4 < m_sector; i += 4)
                if (const std::uint32_t s = u32(sector, i); s < kEndOfChain)
                    fatSectors.push_back(s);
            difat = u32(sector, m_sector - 4);
        }
        for (const std::uint32_t s : fatSectors)
            if (const unsigned char* data = sectorData(s))
                m_fat.insert(m_fat.end(), data, data + m_sector);
    }

    // The bytes of the chain of sectors from `start`, at most `size`.
    Bytes chain(std::uint32_t start, const Bytes& fat, std::size_t size) const {
        Bytes out;
        for (std::uint32_t s = start; s < kEndOfChain && out.size() < size;
             s = u32(fat, std::size_t{s} * 4)) {
            const unsigned char* data = sectorData(s);
            if (!data || out.size() > m_file.size()) break; // a broken or looping chain
            out.insert(out.end(), data, data + m_sector);
        }
        out.resize(std::min(out.size(), size));
        return out;
    }

    Bytes m_file;
    Bytes m_fat;
    std::size_t m_sector = 512;
    bool m_ok = false;
};

// A BIFF8 string of a STRING record: character count, flags, then the characters.
std::string stringRecord(const Bytes& b, std::size_t at, std::size_t end) {
    const std::size_t count = u16(b, at);
    const bool wide = at + 2 < end && (b[at + 2] & 1);
    std::string text;
    for (std::size_t i = 0, p = at + 3; i < count && p < end; ++i, p += wide ? 2 : 1) {
        const unsigned code = wide ? u16(b, p) : b[p];
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | code >> 6);
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | code >> 12);
            text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

} // namespace

FormulaCells readXlsFormulas(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const CompoundFile file(Bytes(std::istreambuf_iterator<char>(in), {}));
    Bytes book = file.stream("Workbook");
    if (book.empty()) book = file.stream("Book");
    FormulaCells cells;
    std::vector<std::uint32_t> sheetStarts; // from BOUNDSHEET, in sheet order
    int sheet = -1;
    std::tuple<int, int, int> pendingString{-1, -1, -1};
    for (std::size_t at = 0; at + 4 <= book.size();) {
        const std::uint16_t type = u16(book, at), length = u16(book, at + 2);
        const std::size_t data = at + 4, end = std::min(book.size(), data + length);
        if (type == 0x0085) sheetStarts.push_back(u32(book, data));
        if (type == 0x0809 && u16(book, data + 2) == 0x0010)
            for (std::size_t i = 0; i < sheetStarts.size(); ++i)
                if (sheetStarts[i] == at) sheet = static_cast<int>(i);
        if (type == 0x0006 && sheet >= 0 && end >= data + 14) {
            const std::tuple<int, int, int> cell{sheet, u16(book, data), u16(book, data + 2)};
            FormulaValue value;
            if (u16(book, data + 12) != 0xFFFF) {
                double number;
                std::memcpy(&number, book.data() + data + 6, 8);
                value.text = cellNumberText(number);
            } else if (book[data + 6] == 0) {
                pendingString = cell; // the text follows in a STRING record
            } else if (book[data + 6] == 1) {
                value.text = book[data + 8] ? "TRUE" : "FALSE";
            } else {
                value.stored = book[data + 6] == 3; // an empty text is a stored value
            }
            cells[cell] = value;
        }
        // A boolean cell, which FreeXL reads as the number 0 or 1.
        if (type == 0x0205 && sheet >= 0 && end >= data + 8 && book[data + 7] == 0)
            cells[{sheet, u16(book, data), u16(book, data + 2)}] = {
                book[data + 6] ? "TRUE" : "FALSE", true};
        if (type == 0x0207 && std::get<0>(pendingString) >= 0) {
            cells[pendingString].text = stringRecord(book, data, end);
            pendingString = {-1, -1, -1};
        }
        at = data + length;
    }
    return cells;
}

} // namespace import
