/*
 * Opens, creates and manages a store file kept either as an SQLite file on disk or as a PostgreSQL
 * schema, depending on whether databaseOf() finds a database in the path. remove, replace and copy
 * dispatch the same way and refuse to cross between the two. Tables are checked against, and
 * recorded in, the layout table, which holds each table's signature and version. DataFile
 * transactions nest by a depth count, so only the outermost begin and commit reach the connection,
 * and in bulk mode each commit owes a pause that the next begin sleeps out. Transaction begins
 * several files in path order and commits them in that order.
 */
#include "store/data_file.h"

#include "runtime/fault_points.h"
#include "runtime/file_write.h"
#include "store/data_place.h"
#include "store/file_header.h"
#include "store/pg_connection.h"
#include "store/schema_sql.h"
#include "store/sqlite_connection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace store {
using detail::execute;
using detail::quoted;

DataFile::DataFile(std::string path, std::unique_ptr<detail::Connection> db)
    : m_path(std::move(path)), m_db(std::move(db)) {}

// An open transaction, at any depth, is rolled back, and its uncommitted work is lost.
DataFile::~DataFile() {
    if (m_depth > 0) m_db->rollback();
}

// `out` is emptied first, so a failure leaves it empty.
Status DataFile::open(const std::string& path, OpenMode mode, std::shared_ptr<DataFile>& out) {
    out.reset();
    return databaseOf(path).empty() ? openFile(path, mode, out) : openInDatabase(path, mode, out);
}

Status DataFile::create(const std::string& path, std::shared_ptr<DataFile>& out,
                        const Filling& fill) {
    out.reset();
    return databaseOf(path).empty() ? createFile(path, out, fill)
                                    : createInDatabase(path, out, fill);
}

// For a database path, any failure to connect or to look up the schema reads as absent.
bool DataFile::exists(const std::string& path) {
    const std::string database = databaseOf(path);
    std::error_code error;
    if (database.empty()) return std::filesystem::exists(path, error);
    std::unique_ptr<detail::PgConnection> db;
    bool found = false;
    return detail::PgConnection::open(database, std::filesystem::path(path).filename().string(), db)
               .ok() &&
           db->findSchema(found).ok() && found;
}

namespace {

// The last part of the path: "a/b/parts" gives "parts".
std::string schemaOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Both files must be in the same place: a file is not moved between disk and server.
Status samePlace(const std::string& from, const std::string& to) {
    if (databaseOf(from) == databaseOf(to)) return {};
    return makeStatus(kAccessDenied, from + " and " + to + " are not kept in the same place");
}

} // namespace

// The "-journal" file beside it is removed first. The error code is the one from removing the file
// itself, and a file already gone is no error.
Status DataFile::remove(const std::string& path) {
    const std::string database = databaseOf(path);
    std::error_code error;
    if (database.empty()) {
        std::filesystem::remove(path + "-journal", error);
        std::filesystem::remove(path, error);
        return error ? makeStatus(kAccessDenied, path + ": " + error.message()) : Status{};
    }
    std::unique_ptr<detail::PgConnection> db;
    if (Status status = detail::PgConnection::open(database, schemaOf(path), db); !status)
        return status;
    return db->dropSchema();
}

// `point` names a fault point; on a server, a fault there is reported before anything changes, and
// then the `from` schema is renamed over the `to` schema.
Status DataFile::replace(const std::string& from, const std::string& to, const char* point) {
    if (Status same = samePlace(from, to); !same) return same;
    const std::string database = databaseOf(from);
    if (database.empty()) {
        const std::string renamed = runtime::renameOver(from, to, point);
        return renamed.empty() ? Status{} : makeStatus(kFileSystemError, renamed);
    }
    if (runtime::faultAt(point)) return makeStatus(kFileSystemError, to + ": fault at " + point);
    std::unique_ptr<detail::PgConnection> db;
    if (Status status = detail::PgConnection::open(database, schemaOf(from), db); !status)
        return status;
    return db->renameSchemaOver(schemaOf(to));
}

// On disk, copy_file fails when `to` already exists, so nothing is overwritten.
Status DataFile::copy(const std::string& from, const std::string& to) {
    if (Status same = samePlace(from, to); !same) return same;
    const std::string database = databaseOf(from);
    if (database.empty()) {
        std::error_code error;
        if (!std::filesystem::copy_file(from, to, error))
            return makeStatus(kAccessDenied, to + ": " + error.message());
        return {};
    }
    std::unique_ptr<detail::PgConnection> db;
    if (Status status = detail::PgConnection::open(database, schemaOf(from), db); !status)
        return status;
    return db->copySchema(schemaOf(to), to);
}

// The path must be a regular file with a valid header before a connection is opened and configured
// for the mode.
Status DataFile::openFile(const std::string& path, OpenMode mode, std::shared_ptr<DataFile>& out) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return makeStatus(kFileNotFound, path);
    if (Status header = checkFileHeader(path); !header) return header;
    std::unique_ptr<detail::SqliteConnection> db;
    if (Status status = detail::SqliteConnection::open(path, false, db); !status) return status;
    if (Status status = db->configure(mode == OpenMode::Exclusive, path); !status) return status;
    out.reset(new DataFile(path, std::move(db)));
    return {};
}

namespace {

// Gives the whole file `made` the name `path`, unless a file has it: EEXIST then.
int takeName(const std::string& made, const std::string& path) {
    // Returns 0 or an errno. Either way, EEXIST is returned rather than a file at `path` being
    // replaced.
    if (runtime::faultAt("data file name")) return EIO;
    if (link(made.c_str(), path.c_str()) == 0) return 0;
    // A share without hard links still renames without replacing.
    if (errno != EPERM && errno != ENOTSUP) return errno;
    return renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0 ? 0
                                                                                            : errno;
}

} // namespace

// Builds the file under a name beside `path` and gives it `path` only when it is complete, so no
// station opens it half made. The block's DataFile goes out of scope before the name is taken.
// `made` is removed in every case: after a link it is a second name, after a rename it is already
// gone, and after a failure it is the unfinished file. The result is then reopened shared.
Status DataFile::createFile(const std::string& path, std::shared_ptr<DataFile>& out,
                            const Filling& fill) {
    std::error_code error;
    if (std::filesystem::exists(path, error)) return makeStatus(kAccessDenied, path + " exists");
    const std::string made = runtime::besideName(path, "new");
    Status status;
    {
        std::unique_ptr<detail::SqliteConnection> db;
        status = detail::SqliteConnection::open(made, true, db);
        if (status) status = db->configure(false, made);
        std::shared_ptr<DataFile> file;
        if (status) file.reset(new DataFile(made, std::move(db)));
        if (status) status = execute(file->handle(), detail::layoutTableSql());
        if (status && fill) status = fill(file);
    }
    const int taken = status ? takeName(made, path) : 0;
    std::filesystem::remove(made, error);
    if (!status) return status;
    if (taken == EEXIST) return makeStatus(kAccessDenied, path + " exists");
    if (taken != 0) return makeStatus(kAccessDenied, path + ": " + std::strerror(taken));
    return open(path, OpenMode::Shared, out);
}

// A schema of the database named after the file; its tables are found without naming it.
Status DataFile::openInDatabase(const std::string& path, OpenMode mode,
                                std::shared_ptr<DataFile>& out) {
    // The schema is locked shared or exclusive, as `mode` asks, before the file is handed out.
    std::unique_ptr<detail::PgConnection> db;
    const std::string schema = std::filesystem::path(path).filename().string();
    if (Status status = detail::PgConnection::open(databaseOf(path), schema, db); !status)
        return status;
    bool exists = false;
    if (Status status = db->findSchema(exists); !status) return status;
    if (!exists) return makeStatus(kFileNotFound, path);
    if (Status status = db->lockSchema(mode == OpenMode::Exclusive, path); !status) return status;
    out.reset(new DataFile(path, std::move(db)));
    return {};
}

// The schema is made and filled in one transaction: a station opening it never finds it
// half made, and of stations creating it at once one makes it.
Status DataFile::createInDatabase(const std::string& path, std::shared_ptr<DataFile>& out,
                                  const Filling& fill) {
    // After the commit, the schema is locked shared, as openInDatabase() does for
    // OpenMode::Shared.
    std::unique_ptr<detail::PgConnection> db;
    const std::string schema = std::filesystem::path(path).filename().string();
    if (Status status = detail::PgConnection::open(databaseOf(path), schema, db); !status)
        return status;
    std::shared_ptr<DataFile> file(new DataFile(path, std::move(db)));
    auto* pg = static_cast<detail::PgConnection*>(file->handle());
    Status status = file->begin();
    if (status) status = pg->createSchema(path);
    if (status) status = execute(pg, detail::layoutTableSql());
    if (status && fill) status = fill(file);
    if (!status) {
        file->rollback();
        return status;
    }
    if (Status committed = file->commit(); !committed) return committed;
    if (Status locked = pg->lockSchema(false, path); !locked) return locked;
    out = std::move(file);
    return {};
}

// A failed lookup reads as absent.
bool DataFile::hasTable(const std::string& name) {
    bool exists = false;
    return findTable(name, exists) && exists;
}

Status DataFile::findTable(const std::string& name, bool& exists) {
    return m_db->findTable(name, exists);
}

bool DataFile::isStoreFile() {
    return hasTable(detail::kLayoutTable);
}

Status DataFile::checkTable(const TableSpec& spec) {
    // Only creating a table writes the layout table: checking never changes a file. A failed
    // read is the store's error, never taken for a missing table or an earlier layout.
    bool exists = false;
    // Checks in order that the table exists, that the layout table exists, that the table's layout
    // row holds the spec's signature, and that every indexed key has its index. No row and a
    // different signature both give kLayoutDiffers.
    if (Status found = findTable(spec.name, exists); !found) return found;
    if (!exists) return makeStatus(kFileNotFound, spec.name);
    bool layouts = false;
    if (Status found = findTable(detail::kLayoutTable, layouts); !found) return found;
    if (!layouts) return makeStatus(kLayoutDiffers, spec.name);
    detail::Statement layout(m_db.get(), std::string("SELECT declaration FROM ") +
                                             detail::kLayoutTable + " WHERE table_name = ?1");
    layout.bind(1, spec.name);
    const int rc = layout.step();
    if (rc != detail::kStepRow && rc != detail::kStepDone) return m_db->status(rc);
    if (rc != detail::kStepRow || layout.columnText(0) != spec.signature())
        return makeStatus(kLayoutDiffers, spec.name);
    layout.reset();
    for (const KeySpec* key : detail::indexedKeys(spec)) {
        bool indexed = false;
        if (Status found = m_db->findIndex(detail::indexName(spec, *key), indexed); !found)
            return found;
        if (!indexed) return makeStatus(kKeysNeedRebuilding, spec.name);
    }
    return {};
}

// Creates the table, its indexes and its layout row in one transaction, each step running only
// while the ones before it succeeded, and a failure rolls all of it back. If the table exists once
// the transaction has begun, the empty transaction is committed.
Status DataFile::createTable(const TableSpec& spec) {
    if (Status status = begin(); !status) return status;
    // Another station that opened the file at the same time may have made it first.
    bool made = false;
    if (Status found = findTable(spec.name, made); !found) {
        rollback();
        return found;
    }
    if (made) return commit();
    Status status = execute(m_db.get(), detail::layoutTableSql());
    for (const auto& sql : m_db->createTableSql(spec))
        if (status) status = execute(m_db.get(), sql);
    for (const KeySpec* key : detail::indexedKeys(spec))
        if (status) status = execute(m_db.get(), m_db->createIndexSql(spec, *key, false));
    if (status) {
        detail::Statement insert(m_db.get(), m_db->replaceIntoSql(detail::kLayoutTable,
                                                                  "table_name, declaration",
                                                                  "?1, ?2", "table_name"));
        insert.bind(1, spec.name);
        insert.bind(2, spec.signature());
        status = m_db->status(insert.step());
    }
    if (!status) {
        rollback();
        return status;
    }
    return commit();
}

// Builds only missing indexes. A duplicate key reported at a failed index within the list is named
// by its key; otherwise the status stays as it came.
Status DataFile::buildKeys(const TableSpec& spec) {
    const auto keys = detail::indexedKeys(spec);
    std::vector<std::string> sql;
    for (const KeySpec* key : keys)
        sql.push_back(m_db->createIndexSql(spec, *key, true));
    std::size_t failed = 0;
    Status status = m_db->buildIndexes(sql, failed);
    if (status.code == kDuplicateKey && failed < keys.size())
        status.keyName = spec.qualifiedKeyName(spec.keyIndex(keys[failed]->name));
    return status;
}

// Stops at the first failure; indexes dropped before it stay dropped, as no transaction is begun
// here.
Status DataFile::dropKeys(const TableSpec& spec) {
    for (const KeySpec* key : detail::indexedKeys(spec))
        if (Status status = execute(m_db.get(), m_db->dropIndexSql(detail::indexName(spec, *key)));
            !status)
            return status;
    return {};
}

// The table and its layout row are removed in one transaction.
Status DataFile::dropTable(const std::string& tableName) {
    if (Status status = begin(); !status) return status;
    Status status = execute(m_db.get(), "DROP TABLE IF EXISTS " + quoted(tableName));
    if (status) {
        detail::Statement remove(m_db.get(), std::string("DELETE FROM ") + detail::kLayoutTable +
                                                 " WHERE table_name = ?1");
        remove.bind(1, tableName);
        status = m_db->status(remove.step());
    }
    if (!status) {
        rollback();
        return status;
    }
    return commit();
}

// 0 when there is no layout table, the query cannot be prepared, or the table has no row.
int DataFile::layoutVersion(const std::string& tableName) {
    if (!hasTable(detail::kLayoutTable)) return 0;
    detail::Statement query(m_db.get(), std::string("SELECT version FROM ") + detail::kLayoutTable +
                                            " WHERE table_name = ?1");
    if (!query.valid()) return 0;
    query.bind(1, tableName);
    return query.step() == detail::kStepRow ? static_cast<int>(query.columnInt(0)) : 0;
}

// A table without a layout row changes nothing, and the step still reports done.
Status DataFile::setLayoutVersion(const std::string& tableName, int version) {
    detail::Statement update(m_db.get(), std::string("UPDATE ") + detail::kLayoutTable +
                                             " SET version = ?1 WHERE table_name = ?2");
    update.bindInt(1, version);
    update.bind(2, tableName);
    return m_db->status(update.step());
}

void DataFile::setQuickScan(bool on) {
    m_db->setQuickScan(on);
}

// Takes effect once per DataFile. The connection's answer says whether commits owe pauses; a
// change trigger that cannot be remade is marked lost and is remade by the next begin().
void DataFile::useBulkCache() {
    if (m_bulk) return;
    m_bulkPauses = m_db->useBulkCache();
    // A change of temp_store drops this connection's temporary triggers: the change
    // history's comes back.
    m_triggerLost = !m_changeTrigger.empty() && !execute(m_db.get(), m_changeTrigger);
    m_bulk = true;
}

std::int64_t DataFile::changeCounter() {
    return m_db->changeCounter();
}

std::vector<std::string> DataFile::tableNames() {
    return m_db->tableNames();
}

// A nested begin only counts. The outermost one first sleeps out any owed pause and remakes a lost
// change trigger; a failure leaves the depth at 0. m_begun times the hold for owePause().
Status DataFile::begin(int waitMs) {
    if (m_depth > 0) {
        ++m_depth;
        return {};
    }
    if (m_bulkPauses) pauseForOtherStations();
    // No change is written without the history it is to leave.
    if (m_triggerLost) {
        if (Status remade = execute(m_db.get(), m_changeTrigger); !remade) return remade;
        m_triggerLost = false;
    }
    Status status = m_db->begin(waitMs);
    if (status) {
        m_depth = 1;
        m_begun = std::chrono::steady_clock::now();
    }
    return status;
}

// Only the commit that brings the depth to 0 reaches the connection; with no transaction open it
// does nothing.
Status DataFile::commit() {
    if (m_depth == 0) return {};
    if (--m_depth > 0) return {};
    Status status = m_db->commit();
    // A bulk job begins again at once: a pause before it lets waiting stations in first.
    if (m_bulkPauses) owePause();
    return status;
}

// Adds how long the transaction held the file. While the sum is under kBulkHoldBeforeLongPause,
// the next begin waits kBulkPauseMs; once the sum reaches it, the wait is kBulkLongPauseMs and the
// sum starts over.
void DataFile::owePause() {
    const auto now = std::chrono::steady_clock::now();
    m_heldSincePause += std::chrono::duration_cast<std::chrono::milliseconds>(now - m_begun);
    if (m_heldSincePause < kBulkHoldBeforeLongPause) {
        m_pauseEnds = now + std::chrono::milliseconds(kBulkPauseMs);
        return;
    }
    m_pauseEnds = now + std::chrono::milliseconds(kBulkLongPauseMs);
    m_heldSincePause = std::chrono::milliseconds{0};
}

// The job's own work since its commit (reading what it writes next) counts towards the
// pause: only what is left of it is slept.
void DataFile::pauseForOtherStations() {
    // Rounded up, so a remainder under a millisecond still sleeps one; a pause already over sleeps
    // none.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        m_pauseEnds - std::chrono::steady_clock::now());
    if (left.count() > 0) std::this_thread::sleep_for(left);
}

// Ends the transaction at any depth, so an inner rollback undoes the outer work too, and the
// commits still to come find depth 0 and do nothing.
void DataFile::rollback() {
    if (m_depth == 0) return;
    m_depth = 0;
    m_db->rollback();
}
// m_begun counts the files begun, so a failure rolls back only those and leaves its status for
// commit() to report.
Transaction::Transaction(std::vector<DataFile*> files, int waitMs) : m_files(std::move(files)) {
    // A fixed order of locking keeps two stations from waiting on each other.
    std::sort(m_files.begin(), m_files.end(),
              [](const DataFile* a, const DataFile* b) { return a->path() < b->path(); });
    m_files.erase(std::unique(m_files.begin(), m_files.end()), m_files.end());
    for (DataFile* file : m_files) {
        m_status = file->begin(waitMs);
        if (!m_status) {
            rollback();
            return;
        }
        ++m_begun;
    }
    m_open = true;
}

Transaction::~Transaction() {
    rollback();
}

// A file that cannot commit (another station still reads it beyond the wait) rolls
// itself back: the files after it are rolled back too, so that a line is not kept
// without its header.
Status Transaction::commit() {
    // Without an open transaction, this returns the constructor's failure if there was one, else
    // kFileNotOpen.
    if (!m_open) return m_status.ok() ? makeStatus(kFileNotOpen, "no transaction") : m_status;
    Status result;
    std::size_t committed = 0;
    // Commits in order until one fails. Example with three files: if the second fails, the first
    // stays committed and the third is rolled back below.
    while (committed < m_files.size() && (result = m_files[committed]->commit()))
        ++committed;
    for (std::size_t i = committed + 1; i < m_files.size(); ++i)
        m_files[i]->rollback();
    m_open = false;
    m_begun = 0;
    return result;
}

// Touches only the files begun; after commit() it does nothing.
void Transaction::rollback() {
    for (std::size_t i = 0; i < m_begun; ++i)
        m_files[i]->rollback();
    m_begun = 0;
    m_open = false;
}

} // namespace store
