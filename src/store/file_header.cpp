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

} // namespace

Status checkFileHeader(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return makeStatus(kAccessDenied, path);
    std::array<unsigned char, 100> header{};
    std::ifstream in(path, std::ios::binary);
    if (!in) return makeStatus(kAccessDenied, path);
    if (size < header.size() || !in.read(reinterpret_cast<char*>(header.data()), header.size()))
        return makeStatus(kInvalidDataFile, path + " is empty or cut short");
    if (std::memcmp(header.data(), "SQLite format 3", 16) != 0)
        return makeStatus(kInvalidDataFile, path + " is not a data file");
    std::uint32_t pageSize = bigEndian(&header[16], 2);
    if (pageSize == 1) pageSize = 65536;
    const std::uint32_t changeCounter = bigEndian(&header[24], 4);
    const std::uint32_t pageCount = bigEndian(&header[28], 4);
    const std::uint32_t validFor = bigEndian(&header[92], 4);
    // A journal left by an interrupted write restores the file when it is opened.
    const auto journal = std::filesystem::file_size(path + "-journal", error);
    if (!error && journal > 0) return {};
    if (pageSize < 512 || size % pageSize != 0)
        return makeStatus(kInvalidDataFile, path + " is damaged");
    if (validFor == changeCounter && static_cast<std::uint64_t>(pageCount) * pageSize > size)
        return makeStatus(kInvalidDataFile, path + " is cut short");
    return {};
}

} // namespace store
