#pragma once

#include "store/status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace import {

// What unpacking one archive did.
struct UnpackedArchive {
    // False when the file is no archive this system can read (a self-extractor of an
    // unknown kind); nothing was written then.
    bool recognised = true;
    store::Status status;             // a damaged archive or a failed write
    std::vector<std::string> files;   // written, as full paths
    std::vector<std::string> refused; // "ENTRY: why", entries left out
};

// Unpacks every file of a zip or LHA archive, self-extracting ones included, into
// `folder`, overwriting files of the same names. Entries that would land outside the
// folder (an absolute path, a ".." step), links and devices are refused and named;
// when the unpacked bytes grow far beyond the archive's own size (a "zip bomb") the
// entry being written is removed and the rest refused. No executable is ever run.
// `limit`: the bytes it may unpack to; 0 means unpackLimit() of its size.
UnpackedArchive unpackArchive(const std::string& archive, const std::string& folder,
                              std::uint64_t limit = 0);

// Bytes an archive may unpack to: many times its size, and never less than a
// generous floor for small, highly compressible deliveries.
std::uint64_t unpackLimit(std::uint64_t archiveSize);

} // namespace import
