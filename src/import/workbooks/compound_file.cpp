/*
 * Reads a compound file held whole in memory, pulls single streams out of it, and checks a
 * directory's names and sector chains before FreeXL is given the file. The constructor checks the
 * header and sector size, then gathers the allocation table, which directory, stream and both
 * checks walk through chain or chainWhole. Reads past a buffer's end give an end of chain or 0,
 * and each walk is bounded by a size or the file's length, so damaged input ends a walk early with
 * an empty or short result.
 */
#include "import/workbooks/compound_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace import {
namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
// A workbook stream larger than this is no price list.
constexpr std::size_t kLargestStream = std::size_t{1} << 30;
constexpr std::size_t kEntrySize = 128;
constexpr std::size_t kNameField = 64;
constexpr unsigned char kStreamEntry = 2, kRootEntry = 5;

} // namespace

// Past the end gives kEndOfChain, which ends any chain walk that reads it.
std::uint32_t readU32(const Bytes& b, std::size_t at) {
    if (at + 4 > b.size()) return kEndOfChain;
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t readU16(const Bytes& b, std::size_t at) {
    return at + 2 > b.size() ? 0 : static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

CompoundFile::CompoundFile(Bytes file) : m_file(std::move(file)) {
    // Files under 512 bytes or without the four signature bytes stay not ok; directory and stream
    // then return empty.
    if (m_file.size() < 512 || std::memcmp(m_file.data(), "\xD0\xCF\x11\xE0", 4) != 0) return;
    const unsigned shift = readU16(m_file, 0x1E);
    // A shift of 9 or 12 gives sectors of 512 or 4096 bytes.
    if (shift != 9 && shift != 12) return;
    m_sector = std::size_t{1} << shift;
    readAllocationTable();
    m_ok = true;
}

CompoundFile CompoundFile::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return CompoundFile(Bytes(std::istreambuf_iterator<char>(in), {}));
}

Bytes CompoundFile::directory() const {
    return m_ok ? chain(readU32(m_file, 0x30), m_fat, kLargestStream) : Bytes();
}

bool CompoundFile::namesFit() const {
    const Bytes entries = directory();
    // No directory at all: FreeXL would take some other sector for it.
    if (entries.size() < kEntrySize) return false;
    for (std::size_t at = 0; at + kEntrySize <= entries.size(); at += kEntrySize)
        if (readU16(entries, at + 0x40) > kNameField) return false;
    return true;
}

bool CompoundFile::chainsWhole() const {
    const Bytes entries = directory();
    const std::uint32_t miniCutOff = readU32(m_file, 0x38);
    for (std::size_t at = 0; at + kEntrySize <= entries.size(); at += kEntrySize) {
        const unsigned char type = entries[at + 0x42];
        const std::size_t size = readU32(entries, at + 0x78);
        const bool inSectors = type == kRootEntry || (type == kStreamEntry && size >= miniCutOff);
        if (inSectors && !chainWhole(readU32(entries, at + 0x74), size)) return false;
    }
    return true;
}

bool CompoundFile::chainWhole(std::uint32_t start, std::size_t size) const {
    // The header fills the first sector-sized block; e.g. a 5120-byte file with 512-byte sectors
    // has 9 sectors, numbered 0 to 8.
    const std::size_t sectors = m_file.size() / m_sector - 1; // after the header
    std::uint32_t sector = start;
    // One step per sector the size needs, so 1000 bytes take two; an end of chain or any number
    // past the last sector fails the check.
    for (std::size_t read = 0; read < size; read += m_sector) {
        if (sector >= sectors || read / m_sector > sectors) return false;
        sector = readU32(m_fat, std::size_t{sector} * 4);
    }
    return true;
}

Bytes CompoundFile::stream(const std::string& name) const {
    const Bytes entries = directory();
    const Bytes root(entries.begin(),
                     entries.begin() + static_cast<long>(std::min(kEntrySize, entries.size())));
    for (std::size_t at = 0; at + kEntrySize <= entries.size(); at += kEntrySize) {
        if (!named(entries, at, name) || entries[at + 0x42] != kStreamEntry) continue;
        const std::size_t size = readU32(entries, at + 0x78);
        if (size > kLargestStream) return {};
        const std::uint32_t start = readU32(entries, at + 0x74);
        if (size >= readU32(m_file, 0x38)) return chain(start, m_fat, size);
        // A small stream lives in the mini stream, in 64-byte pieces.
        const Bytes miniStream = chain(readU32(root, 0x74), m_fat, readU32(root, 0x78));
        const Bytes miniFatBytes = chain(readU32(m_file, 0x3C), m_fat, kLargestStream);
        Bytes out;
        // A looping chain ends where it has read more than the mini stream holds.
        for (std::uint32_t piece = start;
             piece != kEndOfChain && out.size() < size && out.size() <= miniStream.size();
             piece = readU32(miniFatBytes, std::size_t{piece} * 4)) {
            // Piece n is the 64 bytes from n*64; e.g. piece 3 covers bytes 192 to 255. A piece
            // beyond the mini stream makes the whole result empty.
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

// Names are stored two bytes per character with a terminator counted in the length, so "ab" needs
// a length of 6; each character must match its ASCII byte followed by 0.
bool CompoundFile::named(const Bytes& directory, std::size_t at, const std::string& name) {
    const std::size_t length = readU16(directory, at + 0x40);
    if (length != (name.size() + 1) * 2) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (directory[at + 2 * i] != static_cast<unsigned char>(name[i]) ||
            directory[at + 2 * i + 1] != 0)
            return false;
    return true;
}

const unsigned char* CompoundFile::sectorData(std::uint32_t sector) const {
    // Sector n starts after the header block: with 512-byte sectors, sector 0 is at 512 and sector
    // 2 at 1536. Null when the sector does not fit wholly in the file.
    const std::size_t from = (std::size_t{sector} + 1) * m_sector;
    return from + m_sector <= m_file.size() ? m_file.data() + from : nullptr;
}

// The table's sectors are named in the header and in a chain of sectors after it. A
// table cannot have more sectors than the file, however often a damaged file names
// them or however its chain loops.
void CompoundFile::readAllocationTable() {
    const std::size_t sectors = m_file.size() / m_sector;
    std::vector<std::uint32_t> fatSectors;
    // The header names up to 109 table sectors from 0x4C; values of kEndOfChain and above are not
    // sectors.
    for (std::size_t i = 0; i < 109; ++i)
        if (const std::uint32_t s = readU32(m_file, 0x4C + 4 * i); s < kEndOfChain)
            fatSectors.push_back(s);
    std::uint32_t difat = readU32(m_file, 0x44);
    // Each further sector lists table sectors in all its words but the last, which names the next
    // such sector; the walk stops after as many steps as the file has sectors.
    for (std::size_t visited = 0;
         difat < kEndOfChain && visited < sectors && fatSectors.size() < sectors; ++visited) {
        const unsigned char* data = sectorData(difat);
        if (!data) break;
        const Bytes sector(data, data + m_sector);
        for (std::size_t i = 0; i + 4 < m_sector; i += 4)
            if (const std::uint32_t s = readU32(sector, i); s < kEndOfChain)
                fatSectors.push_back(s);
        difat = readU32(sector, m_sector - 4);
    }
    fatSectors.resize(std::min(fatSectors.size(), sectors));
    for (const std::uint32_t s : fatSectors)
        if (const unsigned char* data = sectorData(s))
            m_fat.insert(m_fat.end(), data, data + m_sector);
}

Bytes CompoundFile::chain(std::uint32_t start, const Bytes& fat, std::size_t size) const {
    Bytes out;
    // Each table entry is 4 bytes at s*4; the walk stops at an end of chain, at `size`, at a
    // sector outside the file, or once it holds more than the file's length.
    for (std::uint32_t s = start; s < kEndOfChain && out.size() < size;
         s = readU32(fat, std::size_t{s} * 4)) {
        const unsigned char* data = sectorData(s);
        if (!data || out.size() > m_file.size()) break; // a broken or looping chain
        out.insert(out.end(), data, data + m_sector);
    }
    out.resize(std::min(out.size(), size));
    return out;
}

} // namespace import
