#pragma once

#include "store/status.h"

#include <string>

namespace store {

// Reads the first bytes of an existing file and tells whether it is a whole data
// file: kInvalidDataFile for an empty file, another kind of file, or one cut short
// (fewer bytes than its header declares). Such a file is reported, never opened
// for writing, so it is never overwritten.
Status checkFileHeader(const std::string& path);

} // namespace store
