#include "store/sqlite_connection.h"

#include "store/data_file.h"
#include "store/fault_vfs.h"
#include "store/schema_sql.h"

#include <utility>

namespace store::detail {

// The low byte of an extended code is its primary code, so SQLITE_CONSTRAINT_UNIQUE falls into the
// SQLITE_CONSTRAINT case. The full rc still tells unique and primary-key clashes, reported as
// kDuplicateKey, from other constraints. Success codes, including a row or a finished step, give
// an empty status. The message comes from the handle when there is one, else from SQLite's generic
// text for the code.
Status sqliteStatus(sqlite3* db, int rc) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return {};
    const std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return makeStatus(kFileLocked, detail);
    case SQLITE_CANTOPEN:
        return makeStatus(kFileNotFound, detail);
    case SQLITE_PERM:
    case SQLITE_READONLY:
        return makeStatus(kAccessDenied, detail);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return makeStatus(kInvalidDataFile, detail);
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
            return makeStatus(kDuplicateKey, detail);
        return makeStatus(kFileSystemError, detail);
    default:
        return makeStatus(kFileSystemError, detail);
    }
}

// Engine-neutral callers compare step results with these constants, so SQLite's codes must pass
// through unchanged.
static_assert(kStepRow == SQLITE_ROW && kStepDone == SQLITE_DONE && kStepOk == SQLITE_OK);

namespace {

// Owns one prepared statement and finalizes it on destruction; copying is deleted so that it is
// finalized once.
class SqliteStatement final : public EngineStatement {
public:
    explicit SqliteStatement(sqlite3_stmt* statement) : m_stmt(statement) {}
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Integers and reals bind natively, and any other value is read as a string. Borrowed text is
    // bound with SQLITE_STATIC, so SQLite does not copy it and the caller's string must stay
    // unchanged while bound. Otherwise SQLITE_TRANSIENT makes SQLite take its own copy.
    void bind(int index, const Value& value, bool borrowed) override {
        if (auto* integer = std::get_if<std::int64_t>(&value)) {
            sqlite3_bind_int64(m_stmt, index, *integer);
        } else if (auto* real = std::get_if<double>(&value)) {
            sqlite3_bind_double(m_stmt, index, *real);
        } else {
            const auto& chars = std::get<std::string>(value);
            sqlite3_bind_text(m_stmt, index, chars.data(), static_cast<int>(chars.size()),
                              borrowed ? SQLITE_STATIC : SQLITE_TRANSIENT);
        }
    }
    void bindInt(int index, std::int64_t value) override {
        sqlite3_bind_int64(m_stmt, index, value);
    }
    int step() override { return sqlite3_step(m_stmt); }
    void reset() override { sqlite3_reset(m_stmt); }
    void clearBindings() override { sqlite3_clear_bindings(m_stmt); }
    bool isNull(int index) const override {
        return sqlite3_column_type(m_stmt, index) == SQLITE_NULL;
    }
    // NULL and blob columns fall to the text branch, so a NULL comes back as an empty string.
    Value columnAsStored(int index) const override {
        switch (sqlite3_column_type(m_stmt, index)) {
        case SQLITE_INTEGER:
            return columnInt(index);
        case SQLITE_FLOAT:
            return columnReal(index);
        default:
            return columnText(index);
        }
    }
    double columnReal(int index) const override { return sqlite3_column_double(m_stmt, index); }
    std::int64_t columnInt(int index) const override { return sqlite3_column_int64(m_stmt, index); }
    std::string columnText(int index) const override {
        // sqlite3_column_bytes is called after sqlite3_column_text, so it gives the length of the
        // text form and text with embedded zero bytes keeps its full length. A NULL column yields
        // a null pointer and so an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
        return text ? std::string(text,
                                  static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, index)))
                    : std::string();
    }

private:
    sqlite3_stmt* m_stmt;
};

// SQLite counts every allocation under a lock of the whole process, for statistics
// nothing here reads; bulk jobs make millions of them. Set before its first use.
void configureSqliteOnce() {
    // A function-local static is initialized once even when threads race, so the lambda runs at
    // most once per process. sqlite3_config only succeeds before SQLite is initialized, and its
    // result is kept but not acted on.
    static const bool configured = [] {
        const bool set = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
        useFaultLayerWhenAsked();
        return set;
    }();
    (void)configured;
}

} // namespace

Status SqliteConnection::open(const std::string& path, bool create,
                              std::unique_ptr<SqliteConnection>& out) {
    configureSqliteOnce();
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    // SQLITE_OPEN_NOMUTEX drops the connection's own mutex, so one connection must not be used
    // from two threads at once.
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // The status is taken before closing because the message is read from the handle that
        // sqlite3_open_v2 usually hands back even on failure.
        Status status = sqliteStatus(db, rc);
        sqlite3_close_v2(db);
        return status;
    }
    // Extended codes let sqliteStatus tell unique and primary-key violations from other constraint
    // failures.
    sqlite3_extended_result_codes(db, 1);
    out.reset(new SqliteConnection(db));
    return {};
}

SqliteConnection::~SqliteConnection() {
    sqlite3_close_v2(m_db);
}

Status SqliteConnection::configure(bool exclusive, const std::string& path) {
    waitOften(kDefaultWaitMs);
    // A negative cache_size is in KiB: -32768 asks for 32 MiB of page cache.
    const char* pragmas = "PRAGMA journal_mode=DELETE; PRAGMA recursive_triggers=OFF;"
                          "PRAGMA secure_delete=OFF; PRAGMA cache_size=-32768;";
    if (Status status = execute(pragmas); !status) return status;
    // Reading the schema makes SQLite read the file header, so a file that is not a database fails
    // here rather than on first use.
    Status readable = execute("SELECT count(*) FROM sqlite_master");
    if (!readable) return readable;
    // With locking_mode EXCLUSIVE, the lock a write transaction takes is kept after COMMIT. The
    // busy wait is set to zero first, so if another station holds the file the empty transaction
    // fails at once and is reported as access denied. The default wait is restored either way.
    if (exclusive) {
        execute("PRAGMA locking_mode=EXCLUSIVE");
        waitOften(0);
        Status locked = execute("BEGIN EXCLUSIVE; COMMIT;");
        waitOften(kDefaultWaitMs);
        if (!locked) return makeStatus(kAccessDenied, path + " is in use by another station");
    }
    return {};
}

// SQLite's own busy timeout sleeps longer and longer between tries (up to 100 ms), so
// a station waiting for the file misses the short gaps between another station's
// transactions and can wait out its whole limit. Trying every few milliseconds finds
// the gap.
void SqliteConnection::waitOften(int waitMs) {
    // The limit lives in the member, and the handler reads the current value through the
    // connection passed as its context.
    m_waitLimitMs = waitMs;
    sqlite3_busy_handler(
        m_db,
        [](void* self, int tries) -> int {
            constexpr int kPauseMs = 2;
            // `tries` counts earlier calls for the same lock, starting from zero. With a limit of
            // 100 ms, tries 0 to 49 each sleep 2 ms and try again. The call with tries 50 returns
            // 0, so the operation fails with SQLITE_BUSY. A limit of 0 gives up on the first call.
            if (tries * kPauseMs >= static_cast<SqliteConnection*>(self)->m_waitLimitMs) return 0;
            sqlite3_sleep(kPauseMs);
            return 1;
        },
        this);
}

Status SqliteConnection::execute(const std::string& sql) {
    char* error = nullptr;
    // sqlite3_exec runs each statement in the text in turn and stops at the first error. Its copy
    // of the message is freed unread because sqliteStatus reads the same message from the handle.
    const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error);
    sqlite3_free(error);
    return sqliteStatus(m_db, rc);
}

std::unique_ptr<EngineStatement> SqliteConnection::prepare(const std::string& sql, int& rc) {
    sqlite3_stmt* statement = nullptr;
    // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be kept and reused. rc
    // carries the prepare result. The pointer is null on error and also for text with no statement
    // in it, such as a lone comment.
    rc = sqlite3_prepare_v3(m_db, sql.c_str(), static_cast<int>(sql.size()),
                            SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (!statement) return nullptr;
    return std::make_unique<SqliteStatement>(statement);
}

Status SqliteConnection::begin(int waitMs) {
    waitOften(waitMs);
    // BEGIN IMMEDIATE takes the write lock at once, so a clash with another writer shows up here
    // within waitMs rather than at the first write.
    Status status = execute("BEGIN IMMEDIATE");
    waitOften(kDefaultWaitMs);
    return status;
}

Status SqliteConnection::commit() {
    Status status = execute("COMMIT");
    // A failed COMMIT, such as on SQLITE_BUSY, can leave the transaction open. Rolling back ends
    // it, and the caller still gets the COMMIT's status.
    if (!status) execute("ROLLBACK");
    return status;
}

void SqliteConnection::rollback() {
    execute("ROLLBACK");
}

Status SqliteConnection::findInMaster(const char* type, const std::string& name, bool& exists) {
    Statement query(this, "SELECT count(*) FROM sqlite_master WHERE type=?1 AND name=?2");
    query.bind(1, std::string(type));
    query.bind(2, name);
    const int rc = query.step();
    // exists is false unless a row came back with a count above zero; a step error becomes the
    // returned status.
    exists = rc == SQLITE_ROW && query.columnInt(0) > 0;
    return rc == SQLITE_ROW ? Status{} : sqliteStatus(m_db, rc);
}

Status SqliteConnection::findTable(const std::string& name, bool& exists) {
    return findInMaster("table", name, exists);
}

Status SqliteConnection::findIndex(const std::string& name, bool& exists) {
    return findInMaster("index", name, exists);
}

std::set<std::string> SqliteConnection::columnsOf(const std::string& table) {
    std::set<std::string> columns;
    Statement info(this, "SELECT name FROM pragma_table_info(?1)");
    info.bind(1, table);
    while (info.step() == SQLITE_ROW)
        columns.insert(info.columnText(0));
    return columns;
}

std::vector<std::string> SqliteConnection::tableNames() {
    std::vector<std::string> names;
    // The underscore is a LIKE wildcard, so it is escaped to drop only names that begin with one.
    // Names beginning with sqlite are also dropped, and LIKE matches them without regard to ASCII
    // case.
    Statement query(this, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT "
                          "LIKE '\\_%' ESCAPE '\\' AND name NOT LIKE 'sqlite%' ORDER BY name");
    while (query.step() == SQLITE_ROW)
        names.push_back(query.columnText(0));
    return names;
}

void SqliteConnection::setQuickScan(bool on) {
    // A nonzero mmap_size lets SQLite read the file through a memory map of up to that many bytes;
    // 0 turns mapping off.
    execute(on ? "PRAGMA mmap_size=2147418112" : "PRAGMA mmap_size=0");
}

// Bulk jobs (imports) keep far more pages in memory, so that a batch that touches pages
// all over a large file writes each of them once, and their statement journals too.
bool SqliteConnection::useBulkCache() {
    // This is set once per connection and never undone. -98304 asks for 96 MiB of page cache, and
    // temp_store=MEMORY keeps temporary tables and indices in memory. The method reports true
    // every time.
    if (!m_bulk) {
        execute("PRAGMA cache_size=-98304");
        execute("PRAGMA temp_store=MEMORY");
        m_bulk = true;
    }
    return true;
}

std::int64_t SqliteConnection::changeCounter() {
    Statement query(this, "PRAGMA data_version");
    return query.step() == SQLITE_ROW ? query.columnInt(0) : 0;
}

// A key is sorted in runs the size of the page cache, merged at the end: runs that fit
// the processor's caches sort much faster than a few large ones.
Status SqliteConnection::buildIndexes(const std::vector<std::string>& sql, std::size_t& failed) {
    Statement cacheSize(this, "PRAGMA cache_size");
    const std::int64_t cache = cacheSize.step() == SQLITE_ROW ? cacheSize.columnInt(0) : 0;
    cacheSize.reset();
    // kKeySortRunKiB is 8192, so this asks for an 8 MiB cache while the indexes build.
    execute("PRAGMA cache_size=-" + std::to_string(kKeySortRunKiB));
    Status status;
    // The loop stops at the first failing statement, and break skips the increment, so `failed` is
    // its index. With three statements and the second failing, failed is 1; when all succeed it
    // equals sql.size().
    for (failed = 0; failed < sql.size() && status; ++failed)
        if (!(status = execute(sql[failed]))) break;
    if (cache != 0) execute("PRAGMA cache_size=" + std::to_string(cache));
    return status;
}

// A case-insensitive key's columns compare without case themselves (COLLATE NOCASE).
std::string SqliteConnection::keyExpression(const TableSpec&, const std::string&,
                                            const std::string& expression) {
    return expression;
}

// A column that a case-blind key uses compares without case: the exact text is asked.
std::string SqliteConnection::differs(const std::string& left, const std::string& right) {
    // IS NOT treats two NULLs as equal and a NULL against a value as different. COLLATE BINARY
    // overrides the column's NOCASE, so 'abc' against 'ABC' counts as differing.
    return left + " IS NOT " + right + " COLLATE BINARY";
}

std::vector<std::string> SqliteConnection::createTableSql(const TableSpec& spec) {
    return detail::createTableSql(spec);
}

std::vector<std::string> SqliteConnection::createTriggersSql(const TableSpec& spec) {
    return detail::createTriggersSql(spec);
}

std::vector<std::string> SqliteConnection::dropTriggersSql(const TableSpec& spec) {
    return detail::dropTriggersSql(spec);
}

std::string SqliteConnection::createIndexSql(const TableSpec& spec, const KeySpec& key,
                                             bool ifMissing) {
    const std::string sql = detail::createIndexSql(spec, key);
    if (!ifMissing) return sql;
    // find gives the space before INDEX, and adding 6 lands on the space after it. So CREATE
    // UNIQUE INDEX "k" ON t(...) becomes CREATE UNIQUE INDEX IF NOT EXISTS "k" ON t(...).
    return "CREATE " + std::string(key.unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS" +
           sql.substr(sql.find(" INDEX ") + 6);
}

std::string SqliteConnection::dropIndexSql(const std::string& indexName) {
    // IF EXISTS makes dropping an index that is not there a no-op rather than an error.
    return "DROP INDEX IF EXISTS " + quoted(indexName);
}

// A clustered table has no row id to hand out, so a new record takes the position
// after the highest, as a row id would.
std::string SqliteConnection::newPositionSql(const TableSpec& spec) {
    // An empty table gives coalesce(NULL, 0) + 1 = 1; with a highest _pos of 7, the new record
    // gets 8.
    return "(SELECT coalesce(max(_pos), 0) + 1 FROM " + quoted(spec.name) + ")";
}

std::string SqliteConnection::replaceIntoSql(const std::string& table, const std::string& columns,
                                             const std::string& values, const std::string&) {
    // OR REPLACE deletes whichever existing rows clash on any unique key before inserting, so
    // SQLite needs no conflict target here.
    return "INSERT OR REPLACE INTO " + table + " (" + columns + ") VALUES (" + values + ")";
}

std::string SqliteConnection::conflictTarget(const TableSpec& spec, int keyIndex) {
    std::string target;
    // keyIndex selects an entry of spec.keys, and its part fields are quoted and joined with
    // commas: parts A and B give "A", "B".
    for (const auto& part : spec.keys[static_cast<std::size_t>(keyIndex)].parts)
        target += (target.empty() ? "" : ", ") + quoted(part.field);
    return target;
}

namespace {

// The prefix goes before each quoted name, so with OLD. the field X becomes OLD."X", the form in
// which the change trigger reads old values.
std::string fieldNames(const TableSpec& spec, const std::string& prefix = "") {
    std::string list;
    for (const auto& field : spec.fields)
        list += (list.empty() ? "" : ", ") + prefix + quoted(field.name);
    return list;
}

} // namespace

std::string SqliteConnection::journalTableSql(const TableSpec& spec, const std::string& journal) {
    // Beside its bookkeeping columns, the journal holds one column for each field of the table.
    // BEFORE_REV stays NULL for added records, since the insert trigger does not write it.
    return "CREATE TABLE IF NOT EXISTS " + quoted(journal) +
           " (RUN INTEGER NOT NULL, KIND TEXT NOT NULL, POS INTEGER NOT NULL, AFTER_REV INTEGER "
           "NOT NULL DEFAULT 0, " +
           fieldNames(spec) + ", BEFORE_REV INTEGER)";
}

// Temporary triggers belong to this connection alone: only its changes are journaled.
Status SqliteConnection::recordChanges(const TableSpec& spec, const std::string& journalName,
                                       const std::string& keyField, std::int64_t run) {
    std::string drop;
    for (const char* trigger : {"_added", "_changed"})
        drop += "DROP TRIGGER IF EXISTS temp." + quoted(journalName + trigger) + ";";
    // Both triggers are dropped first, so a call replaces any journaling already set up. Run 0
    // stops journaling and creates nothing.
    if (Status dropped = execute(drop); !dropped || run == 0) return dropped;
    // The main. qualifier ties the triggers, which live in the temp schema, to the table in the
    // main database.
    const std::string table = "main." + quoted(spec.name);
    const std::string journal = quoted(journalName);
    const std::string id = std::to_string(run);
    const std::string key = quoted(keyField);
    // An insert writes one 'A' row with the key, position and new revision, and INSERT OR IGNORE
    // skips it on a conflict. The update upsert relies on RUN and the key being unique together,
    // so a later change to the same record in a run only moves AFTER_REV on. For a record at
    // revision 4 updated twice in run 9, the first write stores the old fields with BEFORE_REV 4
    // and AFTER_REV 5, and the second sets AFTER_REV to 6.
    return execute(
        "CREATE TEMP TRIGGER " + quoted(journalName + "_added") + " AFTER INSERT ON " + table +
        " BEGIN INSERT OR IGNORE INTO " + journal + " (RUN, KIND, POS, AFTER_REV, " + key +
        ") VALUES (" + id + ", 'A', NEW._pos, NEW._rev, NEW." + key + "); END;" +
        // Every update of the table adds one to the revision (the table's own trigger
        // sees to that), so the revision after it is known before it: one journal write
        // per update, the first keeping the record and its revision as they were.
        "CREATE TEMP TRIGGER " + quoted(journalName + "_changed") + " BEFORE UPDATE ON " + table +
        " BEGIN INSERT INTO " + journal + " (RUN, KIND, POS, BEFORE_REV, AFTER_REV, " +
        fieldNames(spec) + ") VALUES (" + id + ", 'C', OLD._pos, OLD._rev, OLD._rev + 1, " +
        fieldNames(spec, "OLD.") + ") ON CONFLICT (RUN, " + key +
        ") DO UPDATE SET AFTER_REV = excluded.AFTER_REV; END;");
}

sqlite3* sqliteHandle(Connection* connection) {
    auto* sqlite = dynamic_cast<SqliteConnection*>(connection);
    return sqlite ? sqlite->handle() : nullptr;
}

} // namespace store::detail
