/*
 * Records changes to a table's fields into a history table. On PostgreSQL, keepChanges hands the
 * job to the server connection. On SQLite it replaces a temporary AFTER UPDATE trigger that
 * inserts one history row per listed field whose value changed, and keeps the trigger's text in
 * m_changeTrigger. forgetChangesBefore deletes history older than a cutoff inside a transaction.
 */
#include "store/data_file.h"
#include "store/pg_connection.h"
#include "store/schema_sql.h"
#include "store/sqlite_connection.h"

namespace store {
using detail::execute;
using detail::quoted;

namespace {

// Makes an SQL string literal by doubling quotes: O'Brien becomes 'O''Brien'.
std::string literal(const std::string& text) {
    std::string quotedText = "'";
    for (const char c : text) {
        quotedText += c;
        if (c == '\'') quotedText += '\'';
    }
    return quotedText + "'";
}

std::string triggerName(const TableSpec& spec) {
    return quoted(spec.name + "_changes");
}

} // namespace

// A temporary trigger of this connection: other programs writing the file (the sqlite3
// shell, a report tool) neither record nor need anything.
Status DataFile::keepChanges(const TableSpec& spec, const std::vector<std::string>& fields,
                             const TableSpec& history, const std::string& source,
                             const std::string& station) {
    if (auto* server = dynamic_cast<detail::PgConnection*>(m_db.get()))
        return server->keepHistory(spec, fields, history, source, station);
    // The old trigger is dropped first, so repeated calls replace it. A failed drop returns before
    // any state changes.
    if (Status dropped = execute(m_db.get(), "DROP TRIGGER IF EXISTS temp." + triggerName(spec));
        !dropped)
        return dropped;
    m_changeTrigger.clear();
    m_triggerLost = false;
    // An empty source or an empty field list leaves no trigger, which turns recording off.
    if (source.empty() || fields.empty()) return {};
    std::string changes;
    // Builds a union of one (field name, old value, new value) row per field, which the trigger
    // filters.
    for (const auto& field : fields)
        changes += (changes.empty() ? "SELECT " : " UNION ALL SELECT ") + literal(field) +
                   " AS f, OLD." + quoted(field) + " AS o, NEW." + quoted(field) + " AS n";
    const std::string table = quoted(history.name);
    const std::string trigger =
        "CREATE TEMP TRIGGER " + triggerName(spec) + " AFTER UPDATE ON main." + quoted(spec.name) +
        " FOR EACH ROW BEGIN INSERT INTO " + table +
        " (CODE, CHANGED, SOURCE, STATION, FIELD, OLD, NEW) SELECT NEW.CODE, "
        "datetime('now', 'localtime'), " +
        literal(source) + ", " + literal(station) + ", f, o, n FROM (" + changes +
        ") WHERE o IS NOT n; END";
    Status made = execute(m_db.get(), trigger);
    // The text is kept only when the trigger was created.
    if (made) m_changeTrigger = trigger;
    return made;
}

Status DataFile::forgetChangesBefore(const TableSpec& history, const std::string& cutoff) {
    detail::Statement forget(m_db.get(),
                             "DELETE FROM " + quoted(history.name) + " WHERE \"CHANGED\" < ?1");
    forget.bind(1, cutoff);
    if (Status status = begin(); !status) return status;
    const int rc = forget.step();
    // A failed delete is rolled back, and the step's status is returned rather than the
    // rollback's.
    if (rc != detail::kStepDone) {
        Status failed = m_db->status(rc);
        rollback();
        return failed;
    }
    return commit();
}

} // namespace store
