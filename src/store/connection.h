#pragma once

// Internal to the store: the connection to one data file and its statements, behind
// one interface that each engine implements (SQLite files, a PostgreSQL schema). The
// SQL the store builds is written once; what an engine spells its own way is asked of
// its connection. Nothing outside src/store includes this header.

#include "store/status.h"
#include "store/table_spec.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace store::detail {

// What a step of a statement reports; any other number is an engine's failure that
// the connection's status() explains.
inline constexpr int kStepOk = 0;
inline constexpr int kStepRow = 100;
inline constexpr int kStepDone = 101;

// One prepared statement of an engine. Parameters are numbered from 1, columns from 0.
class EngineStatement {
public:
    virtual ~EngineStatement() = default;
    virtual void bind(int index, const Value& value, bool borrowed) = 0;
    virtual void bindInt(int index, std::int64_t value) = 0;
    virtual int step() = 0;
    virtual void reset() = 0;
    virtual void clearBindings() = 0;
    virtual bool isNull(int index) const = 0;
    // The column as the engine holds it (integer, real, else text).
    virtual Value columnAsStored(int index) const = 0;
    virtual double columnReal(int index) const = 0;
    virtual std::int64_t columnInt(int index) const = 0;
    virtual std::string columnText(int index) const = 0;
};

class Connection;

// A statement prepared on a connection; steps report kStepRow, kStepDone or a failure.
class Statement {
public:
    Statement() = default;
    Statement(Connection* connection, const std::string& sql);
    Statement(Statement&& other) noexcept = default;
    Statement& operator=(Statement&& other) noexcept = default;

    bool valid() const { return m_engine != nullptr; }
    int prepareResult() const { return m_prepareRc; }
    // Binding to a statement that could not be prepared does nothing: its step fails.
    void bind(int index, const Value& value) {
        if (m_engine) m_engine->bind(index, value, false);
    }
    // Binds `value` without copying its text: it must stay as it is until the statement
    // is reset (a record buffer bound for one step).
    void bindBorrowed(int index, const Value& value) {
        if (m_engine) m_engine->bind(index, value, true);
    }
    void bindInt(int index, std::int64_t value) {
        if (m_engine) m_engine->bindInt(index, value);
    }
    // A statement that could not be prepared (its table gone, say) reports why.
    int step() { return m_engine ? m_engine->step() : m_prepareRc; }
    // Resets, so the statement holds no lock between uses; keeps the bindings.
    void reset() {
        if (m_engine) m_engine->reset();
    }
    void clearBindings() {
        if (m_engine) m_engine->clearBindings();
    }

    Value column(int index, FieldType type) const;
    Value columnAsStored(int index) const { return m_engine->columnAsStored(index); }
    std::int64_t columnInt(int index) const { return m_engine->columnInt(index); }
    std::string columnText(int index) const { return m_engine->columnText(index); }
    bool isNull(int index) const { return m_engine->isNull(index); }

private:
    std::unique_ptr<EngineStatement> m_engine;
    int m_prepareRc = kStepOk;
};

// The connection of one open data file.
class Connection {
public:
    virtual ~Connection() = default;

    // The store's status for a step's or a call's result code.
    virtual Status status(int rc) = 0;
    // Runs SQL without results (several statements separated by ';').
    virtual Status execute(const std::string& sql) = 0;
    virtual std::unique_ptr<EngineStatement> prepare(const std::string& sql, int& rc) = 0;
    // Records changed by the last statement.
    virtual std::int64_t changes() = 0;
    // The engine's text of the last failure.
    virtual std::string errorMessage() = 0;

    // Write transactions: begin waits at most `waitMs` for other stations.
    virtual Status begin(int waitMs) = 0;
    virtual Status commit() = 0;
    virtual void rollback() = 0;

    // What the file holds: tables and indexes by name, a table's columns, the tables
    // without the store's own.
    virtual Status findTable(const std::string& name, bool& exists) = 0;
    virtual Status findIndex(const std::string& name, bool& exists) = 0;
    virtual std::set<std::string> columnsOf(const std::string& table) = 0;
    virtual std::vector<std::string> tableNames() = 0;

    // Tuning: long sequential reads; bulk jobs (true when the engine locks the whole
    // file, so that a bulk job pauses between transactions for other stations).
    virtual void setQuickScan(bool on) = 0;
    virtual bool useBulkCache() = 0;
    // A number that changes whenever another connection commits a change.
    virtual std::int64_t changeCounter() = 0;
    // Runs the CREATE INDEX statements in order; `failed` tells which one failed.
    virtual Status buildIndexes(const std::vector<std::string>& sql, std::size_t& failed) = 0;

    // The dialect. `expression` (a column of `field`, or a value compared with it) as
    // the keys of `spec` compare it: folded to one case where the engine does not fold
    // a case-insensitive key's column itself.
    virtual std::string keyExpression(const TableSpec& spec, const std::string& field,
                                      const std::string& expression) = 0;
    // What a read of the record under a hold adds so that no other station can change it
    // until the transaction ends ("" where the transaction holds the whole file).
    virtual std::string holdSuffix() = 0;
    // SQL that is true when the two values differ, exactly (case counts, NULL too).
    virtual std::string differs(const std::string& left, const std::string& right) = 0;
    // The column types and hidden columns of CREATE TABLE, the triggers and the
    // indexes of one table, in the engine's words.
    virtual std::vector<std::string> createTableSql(const TableSpec& spec) = 0;
    virtual std::vector<std::string> createTriggersSql(const TableSpec& spec) = 0;
    virtual std::vector<std::string> dropTriggersSql(const TableSpec& spec) = 0;
    virtual std::string createIndexSql(const TableSpec& spec, const KeySpec& key,
                                       bool ifMissing) = 0;
    virtual std::string dropIndexSql(const std::string& indexName) = 0;
    // The value a new record's position takes, when the engine does not hand it out.
    virtual std::string newPositionSql(const TableSpec& spec) = 0;
    // INSERT that replaces a record of the same unique key (`conflict`: its columns).
    virtual std::string replaceIntoSql(const std::string& table, const std::string& columns,
                                       const std::string& values, const std::string& conflict) = 0;
    // The key columns an upsert names, as the unique index holds them.
    virtual std::string conflictTarget(const TableSpec& spec, int keyIndex) = 0;

    // The change journal of table `spec` (change_journal.h): CREATE TABLE IF NOT EXISTS of
    // table `journal` with a row id, the run, the kind, the position, the revisions and a
    // column per field; and the recording of this connection's changes of the table under
    // `run`, unique by run and `keyField` (run 0: recording stops).
    virtual std::string journalTableSql(const TableSpec& spec, const std::string& journal) = 0;
    virtual Status recordChanges(const TableSpec& spec, const std::string& journal,
                                 const std::string& keyField, std::int64_t run) = 0;
};

// Runs SQL without results; returns the status.
inline Status execute(Connection* connection, const std::string& sql) {
    return connection->execute(sql);
}
// SQL text of a quoted identifier: "NAME".
std::string quoted(const std::string& identifier);

} // namespace store::detail
