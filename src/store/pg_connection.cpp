/*
 * Connects the store to a PostgreSQL server through libpq, reached as pq(): a schema stands for a
 * data file, and the class answers the same engine calls the store makes elsewhere. PgStatement
 * turns the store's ?N parameters into $N, prepares a named statement on the server, fetches all
 * rows at once with PQexecPrepared and lets step walk them. PgConnection counts sessions so that
 * statements prepared before a reconnection are prepared again, and it tracks the transaction so
 * that a connection lost inside one fails every later statement until commit or rollback. The rest
 * builds the SQL for tables, keys, revision triggers and the journal and history triggers, which
 * record only when a session setting names a run or source.
 */
#include "store/pg_connection.h"

#include "store/data_file.h"
#include "store/schema_sql.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace store::detail {
namespace {

// A failed step; its status is the connection's last.
constexpr int kStepFailed = 1;

// Type numbers of the server's built-in types that the store reads.
constexpr Oid kBoolType = 16, kTextType = 25, kInt8Type = 20, kInt2Type = 21, kInt4Type = 23,
              kFloat4Type = 700, kFloat8Type = 701, kNumericType = 1700;

// Prefix of every lost-connection message; connected and failure append what the server or libpq
// reported.
constexpr const char* kLostConnection = "lost the connection to the database server";

// A setting's value as it goes between the quotes of SET.
std::string literalValue(const std::string& text) {
    // Each single quote is doubled and the rest copied, so it's becomes it''s; setSessionValue
    // adds the surrounding quotes.
    std::string value;
    for (const char c : text)
        value += c == '\'' ? std::string("''") : std::string(1, c);
    return value;
}

// Like literalValue but with the enclosing quotes, giving a whole SQL string literal: it's becomes
// 'it''s'.
std::string literalText(const std::string& text) {
    std::string quotedText = "'";
    for (const char c : text) {
        quotedText += c;
        if (c == '\'') quotedText += '\'';
    }
    return quotedText + "'";
}

// The store writes parameters as ?N (or ? in order); the server numbers them $N. `used`
// tells which numbers the text names: a statement may leave some of them out.
std::string serverParameters(const std::string& sql, std::vector<bool>& used) {
    // Quoted text is copied unchanged, so a ? inside '...' or "..." is not a parameter. Example:
    // "a = ?2 AND b = ?" becomes "a = $2 AND b = $1", with used = {true, true}; "x = ?3" alone
    // gives "$3" and used = {false, false, true}.
    std::string out;
    out.reserve(sql.size() + 8);
    int next = 0;
    // The quote character of the open literal or identifier, 0 outside one. A doubled quote closes
    // and reopens it, which copies the same text.
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            out += c;
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
            continue;
        }
        if (c != '?') {
            out += c;
            continue;
        }
        std::size_t end = i + 1;
        while (end < sql.size() && sql[end] >= '0' && sql[end] <= '9')
            ++end;
        // A numbered parameter does not advance `next`; only bare ? marks take 1, 2, 3 in order.
        const int number = end > i + 1 ? std::atoi(sql.substr(i + 1, end - i - 1).c_str()) : ++next;
        // `used` grows to the highest number seen, so the statement is prepared with that many
        // parameters.
        if (used.size() < static_cast<std::size_t>(number))
            used.resize(static_cast<std::size_t>(number));
        used[static_cast<std::size_t>(number - 1)] = true;
        out += "$" + std::to_string(number);
        // Skips the digits; the loop's ++i then resumes after them.
        i = end - 1;
    }
    return out;
}

// Maps the server's SQLSTATE: a unique violation becomes kDuplicateKey; lock not available,
// deadlock, serialization failure and query cancelled become kFileLocked; insufficient privilege
// becomes kAccessDenied; any other state, or none, becomes kFileSystemError.
Status statusOf(const char* sqlState, const std::string& message) {
    const std::string state = sqlState ? sqlState : "";
    if (state == "23505") return makeStatus(kDuplicateKey, message);
    if (state == "55P03" || state == "40P01" || state == "40001" || state == "57014")
        return makeStatus(kFileLocked, message);
    if (state == "42501") return makeStatus(kAccessDenied, message);
    return makeStatus(kFileSystemError, message);
}

// libpq messages end with a newline; trailing newlines and spaces are dropped, and a null pointer
// gives an empty text.
std::string trimmed(const char* text) {
    std::string message = text ? text : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

// A server-side prepared statement with its latest result. The first step runs it and keeps every
// row; each step after that moves m_row down the result.
class PgStatement final : public EngineStatement {
public:
    // A parameter the text leaves out is sent as text: the server cannot tell its type.
    PgStatement(PgConnection& connection, std::string sql, const std::vector<bool>& used)
        : m_connection(connection), m_sql(std::move(sql)), m_values(used.size()),
          m_texts(used.size()) {
        // Type 0 lets the server infer a named parameter's type. m_values and m_texts are sized
        // here to the highest parameter number and never resized, so pointers into m_texts stay
        // valid.
        for (const bool named : used)
            m_types.push_back(named ? 0 : kTextType);
    }
    // PQclear accepts a null result. DEALLOCATE is sent only for a statement prepared in the
    // current session on a live connection.
    ~PgStatement() override {
        pq().PQclear(m_result);
        // A transaction that failed takes no more commands: the statement goes with the
        // session.
        if (m_session == m_connection.session() && m_connection.handle() &&
            pq().PQstatus(m_connection.handle()) == CONNECTION_OK && !m_name.empty() &&
            pq().PQtransactionStatus(m_connection.handle()) != PQTRANS_INERROR)
            pq().PQclear(pq().PQexec(m_connection.handle(), ("DEALLOCATE " + m_name).c_str()));
    }
    PgStatement(const PgStatement&) = delete;
    PgStatement& operator=(const PgStatement&) = delete;

    // Prepared again after a reconnection: the server forgot the session's statements.
    int prepare() {
        // connected() may reconnect and bump the session, so it runs before the session is
        // recorded. The counter is shared by every connection of the process, giving names s1, s2
        // and so on. On failure the name is cleared, so the next step prepares again. A successful
        // PQprepare comes back from outcome as kStepDone and is reported as kStepOk.
        if (Status live = m_connection.connected(); !live) return kStepFailed;
        static int counter = 0;
        m_name = "s" + std::to_string(++counter);
        m_session = m_connection.session();
        PGresult* result = pq().PQprepare(m_connection.handle(), m_name.c_str(), m_sql.c_str(),
                                          static_cast<int>(m_values.size()), m_types.data());
        const int rc = m_connection.outcome(result);
        pq().PQclear(result);
        if (rc != kStepDone) m_name.clear();
        return rc == kStepDone ? kStepOk : rc;
    }

    // `index` counts from 1; an index beyond the statement's parameters is ignored. Borrowed text
    // is pointed at directly, so the caller's string must outlive the step; other values are kept
    // in m_texts. Numbers go as text, reals with %.17g so the double survives the trip: 0.1 is
    // sent as 0.10000000000000001.
    void bind(int index, const Value& value, bool borrowed) override {
        const auto i = static_cast<std::size_t>(index - 1);
        if (i >= m_values.size()) return;
        if (const auto* text = std::get_if<std::string>(&value)) {
            if (borrowed) {
                m_values[i] = text->c_str();
                return;
            }
            m_texts[i] = *text;
        } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
            m_texts[i] = std::to_string(*integer);
        } else {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.17g", std::get<double>(value));
            m_texts[i] = buffer;
        }
        m_values[i] = m_texts[i].c_str();
    }
    // Copies the number into m_texts, never borrows.
    void bindInt(int index, std::int64_t value) override { bind(index, Value(value), false); }

    // Prepares first when the statement has no name or belongs to an earlier session. A command
    // that returns no rows has PQntuples 0, so its first step gives kStepDone; a query with two
    // rows gives kStepRow, kStepRow, kStepDone. On failure outcome has already cleared and nulled
    // m_result, so the next step runs the statement again.
    int step() override {
        if (!m_result) {
            if ((m_name.empty() || m_session != m_connection.session()) && prepare() != kStepOk)
                return kStepFailed;
            if (Status live = m_connection.connected(); !live) return kStepFailed;
            m_result = pq().PQexecPrepared(m_connection.handle(), m_name.c_str(),
                                           static_cast<int>(m_values.size()), m_values.data(),
                                           nullptr, nullptr, 0);
            const int rc = m_connection.outcome(m_result);
            if (rc != kStepRow && rc != kStepDone) return rc;
            m_row = -1;
        }
        if (++m_row < pq().PQntuples(m_result)) return kStepRow;
        return kStepDone;
    }
    // Bindings stay; the next step executes again with them.
    void reset() override {
        pq().PQclear(m_result);
        m_result = nullptr;
        m_row = -1;
    }
    // A null pointer in m_values is sent as SQL NULL; m_texts keeps its copies until rebound.
    void clearBindings() override {
        for (auto& value : m_values)
            value = nullptr;
    }
    // Column indexes count from 0, unlike bind; all column reads use the current row, m_row.
    bool isNull(int index) const override { return pq().PQgetisnull(m_result, m_row, index) != 0; }
    // NULL comes back as an empty text; otherwise the column's server type picks the variant: bool
    // and integers as integer, float and numeric as real, anything else as text.
    Value columnAsStored(int index) const override {
        if (isNull(index)) return std::string();
        switch (pq().PQftype(m_result, index)) {
        case kBoolType:
        case kInt2Type:
        case kInt4Type:
        case kInt8Type:
            return columnInt(index);
        case kFloat4Type:
        case kFloat8Type:
        case kNumericType:
            return columnReal(index);
        default:
            return columnText(index);
        }
    }
    double columnReal(int index) const override {
        return std::strtod(pq().PQgetvalue(m_result, m_row, index), nullptr);
    }
    // A bool reads 't' as 1, anything else as 0. Text from_chars cannot take whole, such as "12.5"
    // or "1e3", is read by strtod and truncated: "12.5" gives 12, "1e3" gives 1000; text strtod
    // cannot read gives 0.
    std::int64_t columnInt(int index) const override {
        const char* text = pq().PQgetvalue(m_result, m_row, index);
        if (pq().PQftype(m_result, index) == kBoolType) return text[0] == 't' ? 1 : 0;
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text, text + std::strlen(text), value);
        if (error != std::errc() || *end == '.' || *end == 'e')
            return static_cast<std::int64_t>(std::strtod(text, nullptr));
        return value;
    }
    // Copied by the length libpq reports rather than up to the first terminator.
    std::string columnText(int index) const override {
        return std::string(pq().PQgetvalue(m_result, m_row, index),
                           static_cast<std::size_t>(pq().PQgetlength(m_result, m_row, index)));
    }

private:
    // Must outlive the statement; it supplies the handle, the session number and the step outcome.
    PgConnection& m_connection;
    std::string m_sql;
    // Empty while the statement is not prepared on the server.
    std::string m_name;
    // The connection's session the name was prepared in; a different current session means the
    // server has forgotten it.
    int m_session = 0;
    std::vector<Oid> m_types;
    std::vector<const char*> m_values;
    std::vector<std::string> m_texts;
    // Null until executed and after reset or a failed execution.
    PGresult* m_result = nullptr;
    // -1 before the first row, so the first step's increment lands on row 0.
    int m_row = -1;
};

} // namespace

// `database` is the libpq connection string and `schema` the one the session works in. `out` is
// set only on success. A failed connect frees the handle itself; a failed session start frees it
// through the connection's destructor.
Status PgConnection::open(const std::string& database, const std::string& schema,
                          std::unique_ptr<PgConnection>& out) {
    if (!pq().loaded)
        return makeStatus(kAccessDenied, "cannot connect to the database server: its client "
                                         "library (libpq.so.5) is not installed");
    PGconn* conn = pq().PQconnectdb(database.c_str());
    if (pq().PQstatus(conn) != CONNECTION_OK) {
        const std::string message = trimmed(pq().PQerrorMessage(conn));
        pq().PQfinish(conn);
        return makeStatus(kAccessDenied, "cannot connect to the database server: " + message);
    }
    std::unique_ptr<PgConnection> connection(new PgConnection(conn, schema));
    if (Status started = connection->startSession(); !started) return started;
    out = std::move(connection);
    return {};
}

PgConnection::~PgConnection() {
    pq().PQfinish(m_conn);
}

// Notices ("already exists, skipping") are not the program's messages.
Status PgConnection::startSession() {
    // Bumping the session makes every statement prepared before it prepare again. search_path
    // makes unqualified names resolve in the schema. After a reconnection the advisory lock is
    // gone with the old session; m_lock is set to -1 first because lockSchema returns at once
    // while it is 0 or 1.
    ++m_session;
    pq().PQsetNoticeProcessor(
        m_conn, [](void*, const char*) {}, nullptr);
    Status status = execute("SET search_path TO " + quoted(m_schema) + "; SET lock_timeout = " +
                            std::to_string(kDefaultWaitMs) + "; SET client_min_messages = warning");
    if (status && m_lock >= 0) {
        const int lock = m_lock;
        m_lock = -1;
        status = lockSchema(lock == 1, m_schema);
    }
    return status;
}

// A connection lost outside a transaction comes back for the next action; one lost in
// a transaction fails every statement of it, so that nothing after the loss is taken
// for part of it, until the transaction is rolled back.
Status PgConnection::connected() {
    // m_lostInTransaction keeps failing even if the connection looks healthy again, until commit
    // or rollback clears it.
    if (pq().PQstatus(m_conn) == CONNECTION_OK && !m_lostInTransaction) return {};
    if (m_inTransaction) {
        m_lostInTransaction = true;
        return m_last = makeStatus(kFileSystemError, std::string(kLostConnection) +
                                                         ": the transaction was not written");
    }
    // PQreset reconnects with the same parameters; the new session then gets its settings and lock
    // back through startSession.
    pq().PQreset(m_conn);
    if (pq().PQstatus(m_conn) != CONNECTION_OK)
        return m_last = makeStatus(kFileSystemError, std::string(kLostConnection) + ": " +
                                                         trimmed(pq().PQerrorMessage(m_conn)));
    m_lostInTransaction = false;
    return startSession();
}

// With the connection gone, the message names the loss and marks a running transaction as lost;
// otherwise `context` becomes the status.
Status PgConnection::failure(const std::string& context) {
    if (pq().PQstatus(m_conn) != CONNECTION_OK) {
        if (m_inTransaction) m_lostInTransaction = true;
        return m_last =
                   makeStatus(kFileSystemError, std::string(kLostConnection) + " (" +
                                                    trimmed(pq().PQerrorMessage(m_conn)) + ")");
    }
    return m_last = makeStatus(kFileSystemError, context);
}

// Changes count rows for a query and the command tag for a command, for example 3 for "UPDATE 3"
// and 0 for BEGIN, whose tag has no count. On failure the result is cleared and set to null
// through the reference, so a caller's PQclear afterwards gets null.
int PgConnection::outcome(PGresult*& result) {
    const ExecStatusType type = result ? pq().PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (type == PGRES_TUPLES_OK) {
        m_changes = pq().PQntuples(result);
        return kStepRow;
    }
    if (type == PGRES_COMMAND_OK) {
        const char* tuples = pq().PQcmdTuples(result);
        m_changes = tuples && *tuples ? std::atoll(tuples) : 0;
        return kStepDone;
    }
    if (pq().PQstatus(m_conn) != CONNECTION_OK) {
        failure({});
    } else {
        const char* state = result ? pq().PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        const std::string message =
            trimmed(result ? pq().PQresultErrorMessage(result) : pq().PQerrorMessage(m_conn));
        m_last = statusOf(state, message);
    }
    pq().PQclear(result);
    result = nullptr;
    return kStepFailed;
}

// kStepFailed with no recorded error still yields a failure, never success.
Status PgConnection::status(int rc) {
    if (rc == kStepOk || rc == kStepRow || rc == kStepDone) return {};
    return m_last.ok() ? makeStatus(kFileSystemError, "database server error") : m_last;
}

// PQexec accepts several statements separated by semicolons, as startSession sends; rows a query
// returns are discarded.
Status PgConnection::execute(const std::string& sql) {
    if (Status live = connected(); !live) return live;
    PGresult* result = pq().PQexec(m_conn, sql.c_str());
    const int rc = outcome(result);
    pq().PQclear(result);
    return status(rc == kStepRow ? kStepDone : rc);
}

// `rc` receives the step code; on failure no statement is returned and status(rc) gives the
// reason.
std::unique_ptr<EngineStatement> PgConnection::prepare(const std::string& sql, int& rc) {
    std::vector<bool> used;
    const std::string text = serverParameters(sql, used);
    auto statement = std::make_unique<PgStatement>(*this, text, used);
    rc = statement->prepare();
    if (rc != kStepOk) return nullptr;
    return statement;
}

// A write waits at most `waitMs` for a record another station holds; never for ever.
Status PgConnection::begin(int waitMs) {
    Status status = execute("BEGIN");
    if (!status) return status;
    m_inTransaction = true;
    status = execute("SET LOCAL lock_timeout = " + std::to_string(std::max(waitMs, 1)));
    if (!status) rollback();
    return status;
}

// A transaction that failed part way is rolled back by COMMIT, which must not pass for
// success.
Status PgConnection::commit() {
    // The server answers COMMIT of a failed transaction with the tag ROLLBACK, which is caught
    // here. The transaction flags are cleared whatever COMMIT returns.
    Status live = connected();
    if (!live) {
        rollback();
        return live;
    }
    PGresult* result = pq().PQexec(m_conn, "COMMIT");
    const bool rolledBack = pq().PQresultStatus(result) == PGRES_COMMAND_OK &&
                            std::strcmp(pq().PQcmdStatus(result), "ROLLBACK") == 0;
    const int rc = outcome(result);
    pq().PQclear(result);
    m_inTransaction = false;
    m_lostInTransaction = false;
    if (rolledBack)
        return m_last = makeStatus(kFileSystemError, "the transaction failed and was not written");
    return status(rc);
}

// No ROLLBACK is sent over a lost connection; clearing the flags lets the next connected()
// reconnect.
void PgConnection::rollback() {
    const bool lost = m_lostInTransaction || pq().PQstatus(m_conn) != CONNECTION_OK;
    m_inTransaction = false;
    m_lostInTransaction = false;
    if (!lost) pq().PQclear(pq().PQexec(m_conn, "ROLLBACK"));
}

// `exists` is false whenever the query fails; the returned status tells the two apart.
Status PgConnection::findSchema(bool& exists) {
    Statement query(this, "SELECT count(*) FROM pg_namespace WHERE nspname = ?1");
    query.bind(1, m_schema);
    const int rc = query.step();
    exists = rc == kStepRow && query.columnInt(0) > 0;
    return status(rc);
}

// `path` serves only the message. The function is created unqualified and lands in the new schema,
// the first entry of search_path. It bumps _rev only when an update leaves it unchanged: _rev 4
// becomes 5. A schema that already exists, or two stations creating it at once (a duplicate key),
// is reported as path exists.
Status PgConnection::createSchema(const std::string& path) {
    Statement create(this, "CREATE SCHEMA " + quoted(m_schema));
    const int rc = create.step();
    if (rc == kStepDone) {
        // Outside tools' updates bump a record's revision too, so a watch is exact.
        return execute("CREATE FUNCTION _revision() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$BEGIN IF NEW._rev = OLD._rev THEN NEW._rev := OLD._rev + 1; END IF; "
                       "RETURN NEW; END$$");
    }
    Status failed = status(rc);
    if (failed.text.find("already exists") != std::string::npos || failed.code == kDuplicateKey)
        return makeStatus(kAccessDenied, path + " exists");
    return failed;
}

// Every step commits or none does; the first failing step rolls back and its status is returned.
Status PgConnection::inTransaction(const std::vector<std::string>& steps) {
    if (Status begun = begin(kDefaultWaitMs); !begun) return begun;
    for (const std::string& step : steps)
        if (Status status = execute(step); !status) {
            rollback();
            return status;
        }
    return commit();
}

// CASCADE takes the schema's tables, indexes, functions and triggers with it.
Status PgConnection::dropSchema() {
    return execute("DROP SCHEMA IF EXISTS " + quoted(m_schema) + " CASCADE");
}

// Both statements commit together, so the target is either replaced by this schema or left as it
// was.
Status PgConnection::renameSchemaOver(const std::string& to) {
    return inTransaction({"DROP SCHEMA IF EXISTS " + quoted(to) + " CASCADE",
                          "ALTER SCHEMA " + quoted(m_schema) + " RENAME TO " + quoted(to)});
}

// Tables are made like the schema's, their keys from the schema's own index definitions
// (so they keep their names), records copied with their positions, and the counters that
// hand out positions set past them.
Status PgConnection::copySchema(const std::string& to, const std::string& path) {
    const std::string from = quoted(m_schema);
    const std::string target = quoted(to);
    std::vector<std::string> steps{"CREATE SCHEMA " + target,
                                   "CREATE FUNCTION " + target +
                                       "._revision() RETURNS trigger LANGUAGE plpgsql AS "
                                       "$$BEGIN IF NEW._rev = OLD._rev THEN NEW._rev := "
                                       "OLD._rev + 1; END IF; RETURN NEW; END$$"};
    Statement tables(this, "SELECT tablename FROM pg_tables WHERE schemaname = ?1");
    tables.bind(1, m_schema);
    std::vector<std::string> names;
    int rc;
    while ((rc = tables.step()) == kStepRow)
        names.push_back(tables.columnText(0));
    if (rc != kStepDone) return status(rc);
    for (const std::string& name : names) {
        const std::string table = target + "." + quoted(name);
        steps.push_back("CREATE TABLE " + table + " (LIKE " + from + "." + quoted(name) +
                        " INCLUDING DEFAULTS INCLUDING IDENTITY INCLUDING CONSTRAINTS)");
        steps.push_back("INSERT INTO " + table + " OVERRIDING SYSTEM VALUE SELECT * FROM " + from +
                        "." + quoted(name));
        const std::set<std::string> columns = columnsOf(name);
        for (const char* counter : {"_pos", "rowid"})
            if (columns.count(counter))
                steps.push_back("SELECT setval(pg_get_serial_sequence(" + literalText(table) +
                                ", '" + counter + "'), coalesce((SELECT max(" + counter +
                                ") FROM " + table + "), 0) + 1, false)");
        if (columns.count("_rev"))
            steps.push_back("CREATE TRIGGER " + quoted(name + "_revision") + " BEFORE UPDATE ON " +
                            table + " FOR EACH ROW EXECUTE FUNCTION " + target + "._revision()");
    }
    Statement indexes(this, "SELECT indexdef FROM pg_indexes WHERE schemaname = ?1");
    indexes.bind(1, m_schema);
    while ((rc = indexes.step()) == kStepRow) {
        // Only the first " ON schema." is rewritten, which is where the table is named.
        std::string definition = indexes.columnText(0);
        const std::string on = " ON " + from + ".";
        if (const auto at = definition.find(on); at != std::string::npos)
            definition.replace(at, on.size(), " ON " + target + ".");
        steps.push_back(definition);
    }
    if (rc != kStepDone) return status(rc);
    Status copied = inTransaction(steps);
    // A target that already exists makes its CREATE fail; that is reported as path exists.
    if (!copied && copied.text.find("already exists") != std::string::npos)
        return makeStatus(kAccessDenied, path + " exists");
    return copied;
}

// A session-level advisory lock keyed by the hash of the schema name; the try form never waits.
// m_lock is -1 for none, 0 for shared, 1 for exclusive, and once held any further request returns
// at once. A lock another session holds in a conflicting mode gives kAccessDenied.
Status PgConnection::lockSchema(bool exclusive, const std::string& path) {
    if (m_lock >= 0) return {};
    Statement lock(this, std::string("SELECT pg_try_advisory_lock") + (exclusive ? "" : "_shared") +
                             "(hashtext(?1))");
    lock.bind(1, m_schema);
    const int rc = lock.step();
    if (rc != kStepRow) return status(rc);
    if (lock.columnInt(0) == 0)
        return makeStatus(kAccessDenied, path + " is in use by another station");
    m_lock = exclusive ? 1 : 0;
    return {};
}

// `kind` is spliced in as a list of pg_class relkind letters: 'r' and 'p' for tables, 'i' for
// indexes.
Status PgConnection::findRelation(const char* kind, const std::string& name, bool& exists) {
    Statement query(this, std::string("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON "
                                      "n.oid = c.relnamespace WHERE n.nspname = ?1 AND "
                                      "c.relname = ?2 AND c.relkind IN (") +
                              kind + ")");
    query.bind(1, m_schema);
    query.bind(2, name);
    const int rc = query.step();
    exists = rc == kStepRow && query.columnInt(0) > 0;
    return status(rc);
}

Status PgConnection::findTable(const std::string& name, bool& exists) {
    return findRelation("'r', 'p'", name, exists);
}

Status PgConnection::findIndex(const std::string& name, bool& exists) {
    return findRelation("'i'", name, exists);
}

// A failing query ends the loop, so an error yields whatever columns were read, possibly none.
std::set<std::string> PgConnection::columnsOf(const std::string& table) {
    std::set<std::string> columns;
    Statement info(this, "SELECT column_name FROM information_schema.columns WHERE "
                         "table_schema = ?1 AND table_name = ?2");
    info.bind(1, m_schema);
    info.bind(2, table);
    while (info.step() == kStepRow)
        columns.insert(info.columnText(0));
    return columns;
}

// In the SQL, \_ escapes LIKE's single-character wildcard, so only names starting with an
// underscore are left out. The "C" collation sorts by bytes: "Zeta" comes before "alpha".
std::vector<std::string> PgConnection::tableNames() {
    std::vector<std::string> names;
    Statement query(this, "SELECT tablename FROM pg_tables WHERE schemaname = ?1 AND "
                          "tablename NOT LIKE '\\_%' ORDER BY tablename COLLATE \"C\"");
    query.bind(1, m_schema);
    while (query.step() == kStepRow)
        names.push_back(query.columnText(0));
    return names;
}

// Committed transactions of the schema's tables, of every connection.
std::int64_t PgConnection::changeCounter() {
    Statement query(this, "SELECT coalesce(sum(n_tup_ins + n_tup_upd + n_tup_del), 0) FROM "
                          "pg_stat_all_tables WHERE schemaname = ?1");
    query.bind(1, m_schema);
    return query.step() == kStepRow ? query.columnInt(0) : 0;
}

// `failed` ends at the index of the failing statement, or sql.size() when all succeed: with three
// statements and the second failing it is 1.
Status PgConnection::buildIndexes(const std::vector<std::string>& sql, std::size_t& failed) {
    for (failed = 0; failed < sql.size(); ++failed)
        if (Status status = execute(sql[failed]); !status) return status;
    return {};
}

// A column a case-insensitive key uses compares folded, as SQLite's NOCASE does: ASCII
// letters only, which lower() of the "C" collation folds.
std::string PgConnection::keyExpression(const TableSpec& spec, const std::string& field,
                                        const std::string& expression) {
    const int index = spec.fieldIndex(field);
    const bool text =
        index >= 0 && spec.fields[static_cast<std::size_t>(index)].type == FieldType::Text;
    return text && caseInsensitiveColumn(spec, field) ? "lower(" + expression + ")" : expression;
}

// IS DISTINCT FROM treats NULL as a value: NULL against NULL is false, NULL against 0 true.
std::string PgConnection::differs(const std::string& left, const std::string& right) {
    return "(" + left + " IS DISTINCT FROM " + right + ")";
}

namespace {

// Every column is NOT NULL with a default, so an insert naming some columns fills the rest with ''
// or 0; "C" compares text by bytes.
const char* pgColumnType(FieldType type) {
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        return "TEXT COLLATE \"C\" NOT NULL DEFAULT ''";
    case FieldType::Real:
        return "DOUBLE PRECISION NOT NULL DEFAULT 0";
    default:
        return "BIGINT NOT NULL DEFAULT 0";
    }
}

// Parts are joined in key order: a case-insensitive Name then Price descending gives
// lower("Name"), "Price" DESC.
std::string keyColumns(PgConnection& connection, const TableSpec& spec, const KeySpec& key) {
    std::string columns;
    for (const auto& part : key.parts)
        columns += (columns.empty() ? "" : ", ") +
                   connection.keyExpression(spec, part.field, quoted(part.field)) +
                   (part.descending ? " DESC" : "");
    return columns;
}

} // namespace

// Positions are handed out by the table itself; a clustered table's key is an index
// like the others (the server keeps no table in key order).
std::vector<std::string> PgConnection::createTableSql(const TableSpec& spec) {
    // _pos is generated by default rather than always, so copies can insert positions of their
    // own; _rev starts at 0.
    std::string sql = "CREATE TABLE " + quoted(spec.name) + " (";
    for (const auto& field : spec.fields)
        sql += quoted(field.name) + " " + pgColumnType(field.type) + ", ";
    sql += "_pos BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, _rev BIGINT NOT NULL "
           "DEFAULT 0)";
    std::vector<std::string> statements{sql};
    if (const KeySpec* cluster = clusterKeyOf(spec))
        statements.push_back("CREATE UNIQUE INDEX " + quoted(indexName(spec, *cluster)) + " ON " +
                             quoted(spec.name) + " (" + keyColumns(*this, spec, *cluster) + ")");
    const auto triggers = createTriggersSql(spec);
    statements.insert(statements.end(), triggers.begin(), triggers.end());
    return statements;
}

std::vector<std::string> PgConnection::createTriggersSql(const TableSpec& spec) {
    // The unqualified _revision() resolves through search_path to the schema's own function.
    return {"CREATE TRIGGER " + quoted(spec.name + "_revision") + " BEFORE UPDATE ON " +
            quoted(spec.name) + " FOR EACH ROW EXECUTE FUNCTION _revision()"};
}

std::vector<std::string> PgConnection::dropTriggersSql(const TableSpec& spec) {
    return {"DROP TRIGGER IF EXISTS " + quoted(spec.name + "_revision") + " ON " +
            quoted(spec.name)};
}

// A key of duplicates ends with the position, so that key then position order walks it.
std::string PgConnection::createIndexSql(const TableSpec& spec, const KeySpec& key,
                                         bool ifMissing) {
    // `ifMissing` adds IF NOT EXISTS. A non-unique key on Name gives (lower("Name"), _pos); a
    // unique one leaves _pos out.
    return std::string("CREATE ") + (key.unique ? "UNIQUE " : "") + "INDEX " +
           (ifMissing ? "IF NOT EXISTS " : "") + quoted(indexName(spec, key)) + " ON " +
           quoted(spec.name) + " (" + keyColumns(*this, spec, key) + (key.unique ? "" : ", _pos") +
           ")";
}

std::string PgConnection::dropIndexSql(const std::string& indexName) {
    return "DROP INDEX IF EXISTS " + quoted(indexName);
}

std::string PgConnection::replaceIntoSql(const std::string& table, const std::string& columns,
                                         const std::string& values, const std::string& conflict) {
    // Splits `columns` on commas and drops leading spaces; each column that is not the whole
    // `conflict` text is set from the rejected row. Columns "A", "B" with conflict "A" give SET
    // "B" = excluded."B".
    std::string sets;
    std::size_t start = 0;
    while (start < columns.size()) {
        std::size_t end = columns.find(',', start);
        if (end == std::string::npos) end = columns.size();
        std::string column = columns.substr(start, end - start);
        column.erase(0, column.find_first_not_of(' '));
        if (column != conflict)
            sets += (sets.empty() ? "" : ", ") + column + " = excluded." + column;
        start = end + 1;
    }
    return "INSERT INTO " + table + " (" + columns + ") VALUES (" + values + ") ON CONFLICT (" +
           conflict + ") DO UPDATE SET " + sets;
}

// Uses the same folding as keyColumns, since the server matches an ON CONFLICT target to a unique
// index by its expressions.
std::string PgConnection::conflictTarget(const TableSpec& spec, int keyIndex) {
    std::string target;
    for (const auto& part : spec.keys[static_cast<std::size_t>(keyIndex)].parts)
        target +=
            (target.empty() ? "" : ", ") + keyExpression(spec, part.field, quoted(part.field));
    return target;
}

Status PgConnection::setSessionValue(const std::string& name, const std::string& value) {
    // `value` goes between the quotes as given, so callers pass it through literalValue first; it
    // is remembered in m_sessionValues only after the server accepts it.
    Status status = execute("SET " + name + " = '" + value + "'");
    if (status) m_sessionValues[name] = value;
    return status;
}

namespace {

// Journal columns are nullable with no default: an 'A' row fills only the key field.
const char* pgJournalType(FieldType type) {
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        return "TEXT COLLATE \"C\"";
    case FieldType::Real:
        return "DOUBLE PRECISION";
    default:
        return "BIGINT";
    }
}

// With prefix "OLD." fields A and B give OLD."A", OLD."B".
std::string fieldNames(const TableSpec& spec, const std::string& prefix = "") {
    std::string list;
    for (const auto& field : spec.fields)
        list += (list.empty() ? "" : ", ") + prefix + quoted(field.name);
    return list;
}

// The session setting that names the run a connection journals a table's changes under.
std::string runSetting(const TableSpec& spec) {
    // Custom settings need a dotted name; each letter and digit of the table name is lowered and
    // every other character becomes '_', so a table "Price List" gives the prefix followed by
    // price_list.
    std::string name = "pricedex.journal_";
    for (const char c : spec.name)
        name += std::isalnum(static_cast<unsigned char>(c))
                    ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                    : '_';
    return name;
}

} // namespace

Status PgConnection::keepHistory(const TableSpec& spec, const std::vector<std::string>& fields,
                                 const TableSpec& history, const std::string& source,
                                 const std::string& station) {
    // The function reads the setting with current_setting(..., true), which gives NULL when the
    // setting was never made; an empty or missing value makes the trigger do nothing.
    const std::string setting = runSetting(spec) + "_history";
    // Empty source or field list turns recording off for this session only; the trigger stays.
    if (source.empty() || fields.empty()) return setSessionValue(setting, "");
    std::string changes;
    // Each field becomes a (name, old, new) row cast to double precision, so the fields must be
    // numeric; the trigger inserts one history row for each field whose value changed, with the
    // record's CODE, the local time, the source and the station.
    for (const auto& field : fields)
        changes += (changes.empty() ? "" : ", ") + std::string("(") + literalText(field) +
                   ", OLD." + quoted(field) + "::double precision, NEW." + quoted(field) +
                   "::double precision)";
    const std::string function = quoted(spec.name + "_changes_record");
    // Made again each time: the fields recorded may change.
    Status made = execute(
        "CREATE OR REPLACE FUNCTION " + function +
        "() RETURNS trigger LANGUAGE plpgsql AS $$ DECLARE history_source text := "
        "current_setting('" +
        setting +
        "', true); BEGIN IF history_source IS NULL OR "
        "history_source = '' THEN RETURN NEW; END IF; INSERT INTO " +
        quoted(history.name) +
        " (\"CODE\", \"CHANGED\", \"SOURCE\", \"STATION\", \"FIELD\", \"OLD\", \"NEW\") SELECT "
        "NEW.\"CODE\", to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS'), history_source, "
        "current_setting('" +
        setting + "_station', true), f, o, n FROM (VALUES " + changes +
        ") AS c(f, o, n) WHERE o IS DISTINCT FROM n; RETURN NEW; END $$; DROP TRIGGER IF EXISTS " +
        quoted(spec.name + "_changes") + " ON " + quoted(spec.name) + "; CREATE TRIGGER " +
        quoted(spec.name + "_changes") + " AFTER UPDATE ON " + quoted(spec.name) +
        " FOR EACH ROW EXECUTE FUNCTION " + function + "()");
    if (!made) return made;
    // The station is set before the source, so the trigger starts recording only once both are in
    // place.
    if (Status named = setSessionValue(setting + "_station", literalValue(station)); !named)
        return named;
    return setSessionValue(setting, literalValue(source));
}

std::string PgConnection::journalTableSql(const TableSpec& spec, const std::string& journal) {
    std::string columns;
    for (const auto& field : spec.fields)
        columns += quoted(field.name) + " " + pgJournalType(field.type) + ", ";
    // One row per record and run: KIND 'A' for added and 'C' for changed, with the position, the
    // revisions and, for a change, the field values before it.
    return "CREATE TABLE IF NOT EXISTS " + quoted(journal) +
           " (rowid BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, RUN BIGINT NOT NULL, KIND "
           "TEXT NOT NULL, POS BIGINT NOT NULL, AFTER_REV BIGINT NOT NULL DEFAULT 0, " +
           columns + "BEFORE_REV BIGINT)";
}

// The triggers are the table's, for every connection; only a connection whose session
// names a run records what it changes, as SQLite's temporary triggers do.
Status PgConnection::recordChanges(const TableSpec& spec, const std::string& journalName,
                                   const std::string& keyField, std::int64_t run) {
    // Run 0 clears the setting, stopping this session's recording.
    const std::string setting = runSetting(spec);
    if (run == 0) return setSessionValue(setting, "");
    Statement made(this, "SELECT count(*) FROM pg_trigger t JOIN pg_class c ON c.oid = "
                         "t.tgrelid JOIN pg_namespace n ON n.oid = c.relnamespace WHERE "
                         "n.nspname = ?1 AND t.tgname = ?2");
    made.bind(1, m_schema);
    made.bind(2, journalName + "_changed");
    const int rc = made.step();
    if (rc != kStepRow) return status(rc);
    // The triggers are made only once per journal, detected by the _changed trigger's name in the
    // schema. An update writes the old values with AFTER_REV as OLD._rev + 1, the revision
    // _revision gives when _rev is left alone. A second change in the same run only raises
    // AFTER_REV, keeping the values from before the first: revision 3 changed twice in run 7 keeps
    // BEFORE_REV 3 and ends with AFTER_REV 5.
    if (made.columnInt(0) == 0) {
        const std::string journal = quoted(journalName);
        const std::string key = quoted(keyField);
        const std::string function = quoted(journalName + "_record");
        const std::string table = quoted(spec.name);
        Status created = execute(
            "CREATE OR REPLACE FUNCTION " + function +
            "() RETURNS trigger LANGUAGE plpgsql AS $$ DECLARE journal_run text := "
            "current_setting('" +
            setting +
            "', true); BEGIN IF journal_run IS NULL OR journal_run = '' THEN RETURN NEW; END IF; " +
            "IF TG_OP = 'INSERT' THEN INSERT INTO " + journal + " (RUN, KIND, POS, AFTER_REV, " +
            key + ") VALUES (journal_run::bigint, 'A', NEW._pos, NEW._rev, NEW." + key +
            ") ON CONFLICT DO NOTHING; ELSE INSERT INTO " + journal +
            " (RUN, KIND, POS, BEFORE_REV, AFTER_REV, " + fieldNames(spec) +
            ") VALUES (journal_run::bigint, 'C', OLD._pos, OLD._rev, OLD._rev + 1, " +
            fieldNames(spec, "OLD.") + ") ON CONFLICT (RUN, " + key +
            ") DO UPDATE SET AFTER_REV = excluded.AFTER_REV; END IF; RETURN NEW; END $$; " +
            "CREATE TRIGGER " + quoted(journalName + "_added") + " AFTER INSERT ON " + table +
            " FOR EACH ROW EXECUTE FUNCTION " + function + "(); CREATE TRIGGER " +
            quoted(journalName + "_changed") + " BEFORE UPDATE ON " + table +
            " FOR EACH ROW EXECUTE FUNCTION " + function + "()");
        if (!created) return created;
    }
    // The run number goes in as text; the trigger casts it back with ::bigint.
    return setSessionValue(setting, std::to_string(run));
}

} // namespace store::detail
