#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace cli {

// Takes "--data DIR" out of `args` (before or after the command name) and points
// the system tables at DIR, or at the data path of pricedex.ini in the working
// directory (the working directory itself when none is set). The program INI file
// stays the working directory's. A missing DIR is made when `create` (setting up
// a new data folder). False, after saying why on `err`, when DIR is missing or not
// a folder.
bool useDataDirectory(std::vector<std::string>& args, std::ostream& err, bool create = false);

} // namespace cli
