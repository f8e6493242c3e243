#pragma once

// Internal to the import library: the compound file an .xls workbook is stored in.

#include <cstdint>
#include <string>
#include <vector>

namespace import {

using Bytes = std::vector<unsigned char>;

// Little-endian numbers of `b` at `at`; past its end, an end of chain and 0.
std::uint32_t readU32(const Bytes& b, std::size_t at);
std::uint16_t readU16(const Bytes& b, std::size_t at);

// Its sectors, allocation table and directory: enough to read one stream.
class CompoundFile {
public:
    explicit CompoundFile(Bytes file);
    static CompoundFile read(const std::string& path);

    // The stream named `name` (ASCII), or empty.
    Bytes stream(const std::string& name) const;
    // A directory, and every entry's name within the 64 bytes an entry holds it in:
    // FreeXL trusts the length an entry gives and reads past the entry otherwise.
    bool namesFit() const;
    // Every stream the directory names outside the mini stream, and the mini stream
    // itself, reaches its size through sectors of the file: FreeXL leaks what it has
    // read of a stream whose chain breaks off.
    bool chainsWhole() const;

private:
    static bool named(const Bytes& directory, std::size_t at, const std::string& name);
    const unsigned char* sectorData(std::uint32_t sector) const;
    void readAllocationTable();
    // The bytes of the chain of sectors from `start`, at most `size`.
    Bytes chain(std::uint32_t start, const Bytes& fat, std::size_t size) const;
    Bytes directory() const;
    bool chainWhole(std::uint32_t start, std::size_t size) const;

    Bytes m_file;
    Bytes m_fat;
    std::size_t m_sector = 512;
    bool m_ok = false;
};

} // namespace import
