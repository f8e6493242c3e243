#include "store/data_file.h"

#include "runtime/fault_points.h"
#include "runtime/file_write.h"
#include "store/fault_vfs.h"
#include "store/file_header.h"
#include "store/schema_sql.h"
#include "store/sqlite_statement.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <unistd.h>

namespace store {
using detail::execute;
using detail::quoted;

DataFile::~DataFile() {
    if (m_depth > 0) execute(m_db, "ROLLBACK");
    sqlite3_close_v2(m_db);
}

namespace {

// SQLite counts every allocation under a lock of the whole process, for statistics
// nothing here reads; bulk jobs make millions of them. Set before its first use.
void configureSqliteOnce() {
    static const bool configured = [] {
        const bool set = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
        useFaultLayerWhenAsked();
        return set;
    }();
    (void)configured;
}

} // namespace

Status DataFile::connect(const std::string& path, int flags, std::shared_ptr<DataFile>& out) {
    configureSqliteOnce();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        Status status = detail::sqliteStatus(db, rc);
        sqlite3_close_v2(db);
        return status;
    }
    sqlite3_extended_result_codes(db, 1);
    out.reset(new DataFile(path, db));
    return {};
}

Status DataFile::open(const std::string& path, OpenMode mode, std::shared_ptr<DataFile>& out) {
    out.reset();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return makeStatus(kFileNotFound, path);
    if (Status header = checkFileHeader(path); !header) return header;
    std::shared_ptr<DataFile> file;
    if (Status status = connect(path, SQLITE_OPEN_READWRITE, file); !status) return status;
    if (Status status = file->configure(mode); !status) return status;
    out = std::move(file);
    return {};
}

namespace {

// Gives the whole file `made` the name `path`, unless a file has it: EEXIST then.
int takeName(const std::string& made, const std::string& path) {
    if (runtime::faultAt("data file name")) return EIO;
    if (link(made.c_str(), path.c_str()) == 0) return 0;
    // A share without hard links still renames without replacing.
    if (errno != EPERM && errno != ENOTSUP) return errno;
    return renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0 ? 0
                                                                                            : errno;
}

} // namespace

Status DataFile::create(const std::string& path, std::shared_ptr<DataFile>& out,
                        const Filling& fill) {
    out.reset();
    std::error_code error;
    if (std::filesystem::exists(path, error)) return makeStatus(kAccessDenied, path + " exists");
    const std::string made = runtime::besideName(path, "new");
    Status status;
    {
        std::shared_ptr<DataFile> file;
        status = connect(made, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, file);
        if (status) status = file->configure(OpenMode::Shared);
        if (status) status = execute(file->m_db, detail::layoutTableSql());
        if (status && fill) status = fill(file);
    }
    const int taken = status ? takeName(made, path) : 0;
    std::filesystem::remove(made, error);
    if (!status) return status;
    if (taken == EEXIST) return makeStatus(kAccessDenied, path + " exists");
    if (taken != 0) return makeStatus(kAccessDenied, path + ": " + std::strerror(taken));
    return open(path, OpenMode::Shared, out);
}

Status DataFile::configure(OpenMode mode) {
    waitOften(kDefaultWaitMs);
    // Rollback journal, never WAL: WAL needs shared memory that network shares lack.
    const char* pragmas = "PRAGMA journal_mode=DELETE; PRAGMA recursive_triggers=OFF;"
                          "PRAGMA secure_delete=OFF; PRAGMA cache_size=-32768;";
    if (Status status = execute(m_db, pragmas); !status) return status;
    Status readable = execute(m_db, "SELECT count(*) FROM sqlite_master");
    if (!readable) return readable;
    if (mode == OpenMode::Exclusive) {
        execute(m_db, "PRAGMA locking_mode=EXCLUSIVE");
        waitOften(0);
        Status locked = execute(m_db, "BEGIN EXCLUSIVE; COMMIT;");
        waitOften(kDefaultWaitMs);
        if (!locked) return makeStatus(kAccessDenied, m_path + " is in use by another station");
    }
    return {};
}

bool DataFile::hasTable(const std::string& name) {
    bool exists = false;
    return findTable(name, exists) && exists;
}

Status DataFile::findTable(const std::string& name, bool& exists) {
    detail::Statement query(m_db,
                            "SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?");
    query.bind(1, name);
    const int rc = query.step();
    exists = rc == SQLITE_ROW && query.columnInt(0) > 0;
    return rc == SQLITE_ROW ? Status{} : detail::sqliteStatus(m_db, rc);
}

bool DataFile::isStoreFile() {
    return hasTable(detail::kLayoutTable);
}

Status DataFile::checkTable(const TableSpec& spec) {
    // Only creating a table writes the layout table: checking never changes a file. A failed
    // read is the store's error, never taken for a missing table or an earlier layout.
    bool exists = false;
    if (Status found = findTable(spec.name, exists); !found) return found;
    if (!exists) return makeStatus(kFileNotFound, spec.name);
    bool layouts = false;
    if (Status found = findTable(detail::kLayoutTable, layouts); !found) return found;
    if (!layouts) return makeStatus(kLayoutDiffers, spec.name);
    detail::Statement layout(m_db, std::string("SELECT declaration FROM ") + detail::kLayoutTable +
                                       " WHERE table_name = ?");
    layout.bind(1, spec.name);
    const int rc = layout.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return detail::sqliteStatus(m_db, rc);
    if (rc != SQLITE_ROW || layout.columnText(0) != spec.signature())
        return makeStatus(kLayoutDiffers, spec.name);
    detail::Statement index(m_db,
                            "SELECT count(*) FROM sqlite_master WHERE type='index' AND name=?");
    for (const KeySpec* key : detail::indexedKeys(spec)) {
        index.reset();
        index.bind(1, detail::indexName(spec, *key));
        if (const int found = index.step(); found != SQLITE_ROW)
            return detail::sqliteStatus(m_db, found);
        if (index.columnInt(0) == 0) return makeStatus(kKeysNeedRebuilding, spec.name);
    }
    return {};
}

Status DataFile::createTable(const TableSpec& spec) {
    if (Status status = begin(); !status) return status;
    // Another station that opened the file at the same time may have made it first.
    bool made = false;
    if (Status found = findTable(spec.name, made); !found) {
        rollback();
        return found;
    }
    if (made) return commit();
    Status status = execute(m_db, detail::layoutTableSql());
    for (const auto& sql : detail::createTableSql(spec))
        if (status) status = execute(m_db, sql);
    for (const KeySpec* key : detail::indexedKeys(spec))
        if (status) status = execute(m_db, detail::createIndexSql(spec, *key));
    if (status) {
        detail::Statement insert(m_db, std::string("INSERT OR REPLACE INTO ") +
                                           detail::kLayoutTable +
                                           " (table_name, declaration) VALUES (?, ?)");
        insert.bind(1, spec.name);
        insert.bind(2, spec.signature());
        status = detail::sqliteStatus(m_db, insert.step());
    }
    if (!status) {
        rollback();
        return status;
    }
    return commit();
}

Status DataFile::buildKeys(const TableSpec& spec) {
    // A key is sorted in runs the size of the page cache, merged at the end: runs that
    // fit the processor's caches sort much faster than a few large ones.
    detail::Statement cacheSize(m_db, "PRAGMA cache_size");
    const std::int64_t cache = cacheSize.step() == SQLITE_ROW ? cacheSize.columnInt(0) : 0;
    cacheSize.reset();
    execute(m_db, "PRAGMA cache_size=-" + std::to_string(kKeySortRunKiB));
    const Status status = buildEveryKey(spec);
    if (cache != 0) execute(m_db, "PRAGMA cache_size=" + std::to_string(cache));
    return status;
}

Status DataFile::buildEveryKey(const TableSpec& spec) {
    for (const KeySpec* key : detail::indexedKeys(spec)) {
        const std::string sql = detail::createIndexSql(spec, *key);
        const std::string ifMissing = "CREATE " + std::string(key->unique ? "UNIQUE " : "") +
                                      "INDEX IF NOT EXISTS" + sql.substr(sql.find(" INDEX ") + 6);
        if (Status status = execute(m_db, ifMissing); !status) {
            if (status.code == kDuplicateKey)
                status.keyName = spec.qualifiedKeyName(spec.keyIndex(key->name));
            return status;
        }
    }
    return {};
}

Status DataFile::dropKeys(const TableSpec& spec) {
    for (const KeySpec* key : detail::indexedKeys(spec))
        if (Status status =
                execute(m_db, "DROP INDEX IF EXISTS " + quoted(detail::indexName(spec, *key)));
            !status)
            return status;
    return {};
}

Status DataFile::dropTable(const std::string& tableName) {
    if (Status status = begin(); !status) return status;
    Status status = execute(m_db, "DROP TABLE IF EXISTS " + quoted(tableName));
    if (status) {
        detail::Statement remove(m_db, std::string("DELETE FROM ") + detail::kLayoutTable +
                                           " WHERE table_name = ?");
        remove.bind(1, tableName);
        status = detail::sqliteStatus(m_db, remove.step());
    }
    if (!status) {
        rollback();
        return status;
    }
    return commit();
}

int DataFile::layoutVersion(const std::string& tableName) {
    detail::Statement query(m_db, std::string("SELECT version FROM ") + detail::kLayoutTable +
                                      " WHERE table_name = ?");
    if (!query.valid()) return 0;
    query.bind(1, tableName);
    return query.step() == SQLITE_ROW ? static_cast<int>(query.columnInt(0)) : 0;
}

Status DataFile::setLayoutVersion(const std::string& tableName, int version) {
    detail::Statement update(m_db, std::string("UPDATE ") + detail::kLayoutTable +
                                       " SET version = ? WHERE table_name = ?");
    update.bindInt(1, version);
    update.bind(2, tableName);
    return detail::sqliteStatus(m_db, update.step());
}

void DataFile::setQuickScan(bool on) {
    execute(m_db, on ? "PRAGMA mmap_size=2147418112" : "PRAGMA mmap_size=0");
}

void DataFile::useBulkCache() {
    if (m_bulk) return;
    execute(m_db, "PRAGMA cache_size=-98304");
    // A change of temp_store drops this connection's temporary triggers: the change
    // history's comes back.
    execute(m_db, "PRAGMA temp_store=MEMORY");
    m_triggerLost = !m_changeTrigger.empty() && !execute(m_db, m_changeTrigger);
    m_bulk = true;
}

std::int64_t DataFile::changeCounter() {
    detail::Statement query(m_db, "PRAGMA data_version");
    return query.step() == SQLITE_ROW ? query.columnInt(0) : 0;
}

std::vector<std::string> DataFile::tableNames() {
    std::vector<std::string> names;
    detail::Statement query(m_db,
                            "SELECT name FROM sqlite_master WHERE type='table' AND name NOT "
                            "LIKE '\\_%' ESCAPE '\\' AND name NOT LIKE 'sqlite%' ORDER BY name");
    while (query.step() == SQLITE_ROW)
        names.push_back(query.columnText(0));
    return names;
}

Status DataFile::begin(int waitMs) {
    if (m_depth > 0) {
        ++m_depth;
        return {};
    }
    if (m_bulk) pauseForOtherStations();
    // No change is written without the history it is to leave.
    if (m_triggerLost) {
        if (Status remade = execute(m_db, m_changeTrigger); !remade) return remade;
        m_triggerLost = false;
    }
    waitOften(waitMs);
    Status status = execute(m_db, "BEGIN IMMEDIATE");
    waitOften(kDefaultWaitMs);
    if (status) {
        m_depth = 1;
        m_begun = std::chrono::steady_clock::now();
    }
    return status;
}

// SQLite's own busy timeout sleeps longer and longer between tries (up to 100 ms), so
// a station waiting for the file misses the short gaps between another station's
// transactions and can wait out its whole limit. Trying every few milliseconds finds
// the gap.
void DataFile::waitOften(int waitMs) {
    m_waitLimitMs = waitMs;
    sqlite3_busy_handler(
        m_db,
        [](void* self, int tries) -> int {
            constexpr int kPauseMs = 2;
            if (tries * kPauseMs >= static_cast<DataFile*>(self)->m_waitLimitMs) return 0;
            sqlite3_sleep(kPauseMs);
            return 1;
        },
        this);
}

Status DataFile::commit() {
    if (m_depth == 0) return {};
    if (--m_depth > 0) return {};
    Status status = execute(m_db, "COMMIT");
    if (!status) {
        execute(m_db, "ROLLBACK");
    }
    // A bulk job begins again at once: a pause before it lets waiting stations in first.
    if (m_bulk) owePause();
    return status;
}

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
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        m_pauseEnds - std::chrono::steady_clock::now());
    if (left.count() > 0) sqlite3_sleep(static_cast<int>(left.count()));
}

void DataFile::rollback() {
    if (m_depth == 0) return;
    m_depth = 0;
    execute(m_db, "ROLLBACK");
}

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
    if (!m_open) return m_status.ok() ? makeStatus(kFileNotOpen, "no transaction") : m_status;
    Status result;
    std::size_t committed = 0;
    while (committed < m_files.size() && (result = m_files[committed]->commit()))
        ++committed;
    for (std::size_t i = committed + 1; i < m_files.size(); ++i)
        m_files[i]->rollback();
    m_open = false;
    m_begun = 0;
    return result;
}

void Transaction::rollback() {
    for (std::size_t i = 0; i < m_begun; ++i)
        m_files[i]->rollback();
    m_begun = 0;
    m_open = false;
}

} // namespace store
