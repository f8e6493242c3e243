#pragma once

#include <string>

namespace core {

// The path of a new price file from the name typed in "New Price File": a name
// with a path separator is a full path; any other name goes into the DATA folder
// of the working directory. A name without an extension gets ".TPS", so the file
// shows under the price-file filter of the open dialog. Empty for a blank name.
std::string newPriceFilePath(const std::string& name, const std::string& workingDir);

} // namespace core
