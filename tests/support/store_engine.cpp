/*
 * Chooses from environment variables whether the store tests run on a PostgreSQL server, and gives
 * each test a database of its own. The EngineFolder constructor creates the database and points
 * the folder at it, and its destructor moves the folder back to disk before dropping the database.
 * runOnServer opens a new libpq connection for each statement. runAsAnotherProgram goes through
 * runOnServer on the server run and through the sqlite3 shell otherwise.
 */
#include "support/store_engine.h"

#include "store/data_place.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <libpq-fe.h>
#include <unistd.h>

namespace testsupport {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable reads as empty, the same as one set to an empty value.
    return value ? value : "";
}

std::string serverConnection() {
    return environment("PRICEDEX_TEST_POSTGRES");
}

} // namespace

bool onDatabaseServer() {
    // Both functions read the same two variables, so onDatabaseServer and databaseServerMissing
    // are never true together.
    return environment("PRICEDEX_TEST_ENGINE") == "postgresql" && !serverConnection().empty();
}

bool databaseServerMissing() {
    return environment("PRICEDEX_TEST_ENGINE") == "postgresql" && serverConnection().empty();
}

bool runOnServer(const std::string& database, const std::string& sql, std::string* value) {
    PGconn* conn = PQconnectdb(database.c_str());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        PGresult* result = PQexec(conn, sql.c_str());
        const ExecStatusType status = PQresultStatus(result);
        ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        // value is always written: the first row's first column when the statement succeeded and
        // returned at least one row, otherwise "".
        if (value)
            *value = ok && PQntuples(result) > 0 && PQnfields(result) > 0 ? PQgetvalue(result, 0, 0)
                                                                          : "";
        PQclear(result);
    }
    // libpq hands back a connection object even when connecting fails, so it is finished in every
    // case.
    PQfinish(conn);
    return ok;
}

bool runAsAnotherProgram(const EngineFolder& engine, const std::string& path,
                         const std::string& sql) {
    // Each data file is a schema named after the last part of path, e.g. "/tmp/x/ITEMS.TPS" gives
    // schema "ITEMS.TPS", so the statement runs after a search_path set to it.
    if (!engine.database().empty())
        return runOnServer(engine.database(), "SET search_path TO \"" +
                                                  std::filesystem::path(path).filename().string() +
                                                  "\"; " + sql);
    const std::string script = path + ".sql";
    // The SQL goes to a script beside the file, which is fed to the shell's stdin and then
    // removed; the shell's exit status decides the result.
    std::ofstream(script) << sql << ";\n";
    const bool ran = runCommand("sqlite3 '" + path + "' < '" + script + "'") == 0;
    std::filesystem::remove(script);
    return ran;
}

EngineFolder::EngineFolder(const TempDir& dir) : m_folder(dir.path().string()) {
    if (!onDatabaseServer()) return;
    // The counter is shared by every folder in the process, so together with the pid each folder
    // gets its own name, e.g. pricedex_t4242_3 for the third.
    static std::atomic<int> made{0};
    m_name = "pricedex_t" + std::to_string(getpid()) + "_" + std::to_string(++made);
    const std::string server = serverConnection();
    EXPECT_TRUE(runOnServer(server, "CREATE DATABASE " + m_name + " TEMPLATE template0"))
        << "cannot make a test database on " << server;
    m_database = server + " dbname=" + m_name;
    store::placeFolderInDatabase(m_folder, m_database);
}

EngineFolder::~EngineFolder() {
    // Nothing was created off the server run, so there is nothing to undo.
    if (m_database.empty()) return;
    store::placeFolderOnDisk(m_folder);
    // FORCE ends any sessions still connected, so they do not block the drop.
    runOnServer(serverConnection(), "DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
}

} // namespace testsupport
