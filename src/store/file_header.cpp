#include "store/file_header.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace store {
namespace {

std::uint32_t bigEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Every data file starts with these 16 bytes, the end of the text included.
constexpr char kMagic[] = "SQLite format 3";

bool startsAsDataFile(const std::string& path) {
    std::array<char, sizeof kMagic> start{};
    std::ifstream in(path, std::ios::binary);
    return in.read(start.data(), start.size()) &&
           std::memcmp(start.data(), kMagic, sizeof kMagic) == 0;
}

} // namespace

bool isDataFile(const std::string& path) {
    if (startsAsDataFile(path)) return true;
    for (const std::string suffix : {"-journal", "-wal", "-shm"})
        if (path.size() > suffix.size() && path.ends_with(suffix) &&
            startsAsDataFile(path.substr(0, path.size() - suffix.size())))
            return true;
    return false;
}

Status checkFileHeader(const std::string& path) {
    // The header first, then the journal, then the size: another station committing
    // meanwhile writes the header before it grows the file and deletes its journal last,
    // so a header that counts pages the file does not hold yet is always seen with its
    // journal, never taken for a file cut short.
    std::array<unsigned char, 100> header{};
    std::ifstream in(path, std::ios::binary);
    if (!in) return makeStatus(kAccessDenied, path);
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size()))
        return makeStatus(kInvalidDataFile, path + " is empty or cut short");
    if (std::memcmp(header.data(), "SQLite format 3", 16) != 0)
        return makeStatus(kInvalidDataFile, path + " is not a data file");
    std::uint32_t pageSize = bigEndian(&header[16], 2);
    if (pageSize == 1) pageSize = 65536;
    const std::uint32_t changeCounter = bigEndian(&header[24], 4);
    const std::uint32_t pageCount = bigEndian(&header[28], 4);
    const std::uint32_t validFor = bigEndian(&header[92], 4);
    std::error_code error;
    // A journal left by an interrupted write restores the file when it is opened.
    const auto journal = std::filesystem::file_size(path + "-journal", error);
    if (!error && journal > 0) return {};
    const auto size = std::filesystem::file_size(path, error);
    if (error) return makeStatus(kAccessDenied, path);
    if (pageSize < 512 || size % pageSize != 0)
        return makeStatus(kInvalidDataFile, path + " is damaged");
    if (validFor == changeCounter && static_cast<std::uint64_t>(pageCount) * pageSize > size)
        return makeStatus(kInvalidDataFile, path + " is cut short");
    return {};
}

} // namespace store
