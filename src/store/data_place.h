#pragma once

#include <string>

namespace store {

// Where the data files of a folder live: SQLite files in the folder (the default), or
// schemas of one database on a database server, named by a connection string
// ("postgresql://host/dbname", "host=... dbname=...") or a service name of the
// server's client library. Set where the program reads its [DATA] settings; every open
// and create of a data file in that folder follows it.
void placeFolderInDatabase(const std::string& folder, const std::string& database);
void placeFolderOnDisk(const std::string& folder);

// The connection string of the database holding data file `path`, "" when the file is
// on disk.
std::string databaseOf(const std::string& path);

} // namespace store
