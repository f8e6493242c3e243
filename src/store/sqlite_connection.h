#pragma once

// Internal to the store: the SQLite engine, one data file on disk per connection.

#include "store/connection.h"

#include <sqlite3.h>
#include <string>

namespace store::detail {

// The store's status for a SQLite result code on `db`.
Status sqliteStatus(sqlite3* db, int rc);

class SqliteConnection final : public Connection {
public:
    // Opens the file at `path`, made first when `create`.
    static Status open(const std::string& path, bool create,
                       std::unique_ptr<SqliteConnection>& out);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* handle() const { return m_db; }
    // Rollback journal (network shares lack WAL's shared memory); exclusive holds the
    // file's lock for the connection's life.
    Status configure(bool exclusive, const std::string& path);
    // Busy stations are retried every few milliseconds for at most `waitMs`.
    void waitOften(int waitMs);

    Status status(int rc) override { return sqliteStatus(m_db, rc); }
    Status execute(const std::string& sql) override;
    std::unique_ptr<EngineStatement> prepare(const std::string& sql, int& rc) override;
    std::int64_t changes() override { return sqlite3_changes(m_db); }
    std::string errorMessage() override { return sqlite3_errmsg(m_db); }
    Status begin(int waitMs) override;
    Status commit() override;
    void rollback() override;
    Status findTable(const std::string& name, bool& exists) override;
    Status findIndex(const std::string& name, bool& exists) override;
    std::set<std::string> columnsOf(const std::string& table) override;
    std::vector<std::string> tableNames() override;
    void setQuickScan(bool on) override;
    bool useBulkCache() override;
    std::int64_t changeCounter() override;
    Status buildIndexes(const std::vector<std::string>& sql, std::size_t& failed) override;
    std::string keyExpression(const TableSpec& spec, const std::string& field,
                              const std::string& expression) override;
    std::string holdSuffix() override { return {}; }
    std::string differs(const std::string& left, const std::string& right) override;
    std::vector<std::string> createTableSql(const TableSpec& spec) override;
    std::vector<std::string> createTriggersSql(const TableSpec& spec) override;
    std::vector<std::string> dropTriggersSql(const TableSpec& spec) override;
    std::string createIndexSql(const TableSpec& spec, const KeySpec& key, bool ifMissing) override;
    std::string dropIndexSql(const std::string& indexName) override;
    std::string newPositionSql(const TableSpec& spec) override;
    std::string replaceIntoSql(const std::string& table, const std::string& columns,
                               const std::string& values, const std::string& conflict) override;
    std::string conflictTarget(const TableSpec& spec, int keyIndex) override;
    std::string journalTableSql(const TableSpec& spec, const std::string& journal) override;
    Status recordChanges(const TableSpec& spec, const std::string& journal,
                         const std::string& keyField, std::int64_t run) override;

private:
    explicit SqliteConnection(sqlite3* db) : m_db(db) {}
    Status findInMaster(const char* type, const std::string& name, bool& exists);

    sqlite3* m_db = nullptr;
    int m_waitLimitMs = 0;
    bool m_bulk = false;
    static constexpr int kKeySortRunKiB = 8192;
};

// The SQLite handle of a connection, null for another engine.
sqlite3* sqliteHandle(Connection* connection);

} // namespace store::detail
