#pragma once

#include <string>
#include <vector>

namespace finder {

// The price files in `folders` (*.TPS in any case, never the program's own files),
// each once, in order of their names.
std::vector<std::string> priceFilesIn(const std::vector<std::string>& folders);
// Those of the data folder and of the DATA folder of the working directory, where
// the open dialog looks.
std::vector<std::string> dataFolderPriceFiles();

} // namespace finder
