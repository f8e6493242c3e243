#pragma once

#include <string>

namespace core {

// Where the data files of `dataPath` live, as [DATA] DATABASE of the program INI file
// `programIni` says: a database (a connection string or a service name; passwords stay
// in the database client's own password file), else the folder itself. Every program
// calls it where it settles its data path, before it opens a data file.
void placeDataFiles(const std::string& programIni, const std::string& dataPath);

} // namespace core
