#pragma once

#include "store/status.h"

#include <string>

namespace store {

// Reads the first bytes of an existing file and tells whether it is a whole data
// file: kInvalidDataFile for an empty file, another kind of file, or one cut short
// (fewer bytes than its header declares). Such a file is reported, never opened
// for writing, so it is never overwritten.
Status checkFileHeader(const std::string& path);

// True when `path` is a data file of the store (whole or damaged, whatever its name)
// or the journal that would restore one: a file that nothing but the store may
// write, and no other writer may replace.
bool isDataFile(const std::string& path);

} // namespace store
