#pragma once

#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>

namespace testsupport {

// The store's tests run once on SQLite files and once, registered a second time with
// PRICEDEX_TEST_ENGINE=postgresql, on the database server that PRICEDEX_TEST_POSTGRES names
// (scripts/pg-server starts one).
bool onDatabaseServer();
// The second run was asked for but no server was named: its tests are skipped.
bool databaseServerMissing();

// On the server run, places the folder in a database of its own, dropped at the end, so
// that tests running side by side never share a schema. Does nothing otherwise.
class EngineFolder {
public:
    explicit EngineFolder(const TempDir& dir);
    ~EngineFolder();
    EngineFolder(const EngineFolder&) = delete;
    EngineFolder& operator=(const EngineFolder&) = delete;

    // The folder's connection string, "" on SQLite.
    const std::string& database() const { return m_database; }

private:
    std::string m_folder;
    std::string m_name;
    std::string m_database;
};

// Runs SQL on the folder's database as an outside program would; the first row's first
// value, "" when none, and false when the statement failed.
bool runOnServer(const std::string& database, const std::string& sql, std::string* value = nullptr);

// Runs SQL on the data file at `path` as another program would: the sqlite3 shell on a
// file, a client of the server on its schema.
bool runAsAnotherProgram(const EngineFolder& engine, const std::string& path,
                         const std::string& sql);

} // namespace testsupport

#define SKIP_WITHOUT_DATABASE_SERVER()                                                             \
    do {                                                                                           \
        if (testsupport::databaseServerMissing())                                                  \
            GTEST_SKIP() << "no database server for this run: PRICEDEX_TEST_POSTGRES is unset";    \
    } while (false)
