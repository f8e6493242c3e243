#pragma once

#include <string>

namespace core {

// Where new price files go: the DATA folder of the program's working directory.
std::string newPriceFileFolder(const std::string& workingDir);

// The path of a new price file from the name typed in "New Price File": a name
// with a path separator is a full path; any other name goes into the DATA folder
// of the working directory. A name without an extension gets ".TPS", so the file
// shows under the price-file filter of the open dialog. Empty for a blank name.
std::string newPriceFilePath(const std::string& name, const std::string& workingDir);

// True for the program's own files in the data folder ("CTL-FILE.TPS", the import
// work files ...), which must never be opened or filled as a price file.
bool isSystemFile(const std::string& path);

// An existing file whose name differs from `path`'s only in case, else `path`.
std::string existingCaseVariant(const std::string& path);

} // namespace core
