#pragma once

#include <string>
#include <vector>

namespace cli {

// Takes "--data DIR" out of `args` and points the system tables at DIR, or at
// the data path of pricedex.ini in the working directory (the working directory
// itself when none is set). The program INI file stays the working directory's.
void useDataDirectory(std::vector<std::string>& args);

} // namespace cli
