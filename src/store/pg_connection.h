#pragma once

// Internal to the store: the PostgreSQL engine, one schema of a database per data file,
// through libpq.

#include "store/connection.h"
#include "store/pq_library.h"

#include <map>
#include <string>

namespace store::detail {

class PgConnection final : public Connection {
public:
    // Connects to `database` (a connection string) with `schema` as the one searched.
    static Status open(const std::string& database, const std::string& schema,
                       std::unique_ptr<PgConnection>& out);
    ~PgConnection() override;
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    Status findSchema(bool& exists);
    // kAccessDenied when the schema exists (another station may have been first).
    Status createSchema(const std::string& path);
    // The schema with every table of it; no error when there is none.
    Status dropSchema();
    // The schema takes the name `to`, replacing a schema of that name, in one transaction.
    Status renameSchemaOver(const std::string& to);
    // A copy of the schema's tables, keys, triggers and records as schema `to`, in one
    // transaction; kAccessDenied when `to` exists.
    Status copySchema(const std::string& to, const std::string& path);
    // From now on every change of `fields` of `spec` made through this connection adds a
    // row per changed field to `history` (as DataFile::keepChanges); an empty `source`
    // stops it. The table's trigger records only for a session that names a source.
    Status keepHistory(const TableSpec& spec, const std::vector<std::string>& fields,
                       const TableSpec& history, const std::string& source,
                       const std::string& station);
    // Shared opens keep an exclusive one out and the other way round, for the
    // connection's life (taken again after a reconnection).
    Status lockSchema(bool exclusive, const std::string& path);

    // For the statements: a live connection (reconnected when it was lost outside a
    // transaction), the number of its session, and the outcome of a result.
    Status connected();
    PGconn* handle() const { return m_conn; }
    int session() const { return m_session; }
    // The step result for `result` (cleared when it failed), remembering its status.
    int outcome(PGresult*& result);

    Status status(int rc) override;
    Status execute(const std::string& sql) override;
    std::unique_ptr<EngineStatement> prepare(const std::string& sql, int& rc) override;
    std::int64_t changes() override { return m_changes; }
    std::string errorMessage() override { return m_last.text; }
    Status begin(int waitMs) override;
    Status commit() override;
    void rollback() override;
    Status findTable(const std::string& name, bool& exists) override;
    Status findIndex(const std::string& name, bool& exists) override;
    std::set<std::string> columnsOf(const std::string& table) override;
    std::vector<std::string> tableNames() override;
    void setQuickScan(bool) override {}
    // Readers never wait for a writer: a bulk job needs no pauses.
    bool useBulkCache() override { return false; }
    std::int64_t changeCounter() override;
    Status buildIndexes(const std::vector<std::string>& sql, std::size_t& failed) override;
    std::string keyExpression(const TableSpec& spec, const std::string& field,
                              const std::string& expression) override;
    std::string holdSuffix() override { return " FOR UPDATE"; }
    std::string differs(const std::string& left, const std::string& right) override;
    std::vector<std::string> createTableSql(const TableSpec& spec) override;
    std::vector<std::string> createTriggersSql(const TableSpec& spec) override;
    std::vector<std::string> dropTriggersSql(const TableSpec& spec) override;
    std::string createIndexSql(const TableSpec& spec, const KeySpec& key, bool ifMissing) override;
    std::string dropIndexSql(const std::string& indexName) override;
    std::string newPositionSql(const TableSpec&) override { return {}; }
    std::string replaceIntoSql(const std::string& table, const std::string& columns,
                               const std::string& values, const std::string& conflict) override;
    std::string conflictTarget(const TableSpec& spec, int keyIndex) override;
    std::string journalTableSql(const TableSpec& spec, const std::string& journal) override;
    Status recordChanges(const TableSpec& spec, const std::string& journal,
                         const std::string& keyField, std::int64_t run) override;

private:
    PgConnection(PGconn* conn, std::string schema) : m_conn(conn), m_schema(std::move(schema)) {}
    Status startSession();
    Status failure(const std::string& context);
    // Runs `steps` in one transaction.
    Status inTransaction(const std::vector<std::string>& steps);
    Status findRelation(const char* kind, const std::string& name, bool& exists);
    // A setting of the session, made again after a reconnection.
    Status setSessionValue(const std::string& name, const std::string& value);

    PGconn* m_conn = nullptr;
    std::string m_schema;
    int m_session = 0;
    int m_lock = -1; // the schema's lock this connection holds: -1 none, 0 shared, 1 exclusive
    bool m_inTransaction = false;
    bool m_lostInTransaction = false;
    std::int64_t m_changes = 0;
    Status m_last;
    std::map<std::string, std::string> m_sessionValues;
};

} // namespace store::detail
