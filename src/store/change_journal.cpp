#include "store/change_journal.h"

#include "store/schema_sql.h"
#include "store/sqlite_statement.h"

#include <map>

namespace store {
using detail::quoted;
using detail::Statement;

namespace {

constexpr int kPage = 1000;

std::string fieldList(const TableSpec& spec, const std::string& prefix = "") {
    std::string list;
    for (const auto& field : spec.fields)
        list += (list.empty() ? "" : ", ") + prefix + quoted(field.name);
    return list;
}

std::string parameters(std::size_t count, std::size_t first) {
    std::string list;
    for (std::size_t i = 0; i < count; ++i)
        list += (i ? ", ?" : "?") + std::to_string(first + i);
    return list;
}

std::string textOf(const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
    return std::to_string(std::get<double>(value));
}

} // namespace

// The statements an undo runs for each record, prepared once; an update names only
// the fields that differ, so that keys whose fields did not change are not rewritten.
struct ChangeJournal::UndoStatements {
    Statement current, remove, insert;
    std::map<std::vector<std::size_t>, Statement> updates;
};

ChangeJournal::ChangeJournal(DataFile& file, const TableSpec& spec, std::string keyField)
    : m_file(file), m_spec(spec), m_keyField(std::move(keyField)) {}

std::string ChangeJournal::journalName() const {
    return "_journal_" + m_spec.name;
}

// The column an undo walks the journal by: the table's own order.
std::string ChangeJournal::walkColumn() const {
    const KeySpec* cluster = detail::clusterKeyOf(m_spec);
    return cluster ? quoted(cluster->parts.front().field) : "POS";
}

Status ChangeJournal::createJournal() {
    const std::string journal = quoted(journalName());
    const std::string byPosition = quoted(journalName() + "_position");
    const std::string walkIndex =
        walkColumn() == "POS"
            ? "CREATE INDEX IF NOT EXISTS " + byPosition + " ON " + journal + " (RUN, POS)"
            : "DROP INDEX IF EXISTS " + byPosition;
    return detail::execute(
        m_file.handle(),
        "CREATE TABLE IF NOT EXISTS " + journal +
            " (RUN INTEGER NOT NULL, KIND TEXT NOT NULL, POS INTEGER NOT NULL, AFTER_REV INTEGER "
            "NOT NULL DEFAULT 0, " +
            fieldList(m_spec) + "); CREATE UNIQUE INDEX IF NOT EXISTS " +
            quoted(journalName() + "_run") + " ON " + journal + " (RUN, " + quoted(m_keyField) +
            "); " + walkIndex);
}

Status ChangeJournal::start(std::int64_t run) {
    if (Status created = createJournal(); !created) return created;
    if (Status stopped = stop(); !stopped) return stopped;
    // Temporary triggers belong to this connection alone: only its changes are journaled.
    const std::string table = "main." + quoted(m_spec.name);
    const std::string journal = quoted(journalName());
    const std::string id = std::to_string(run);
    const std::string key = quoted(m_keyField);
    const std::string sql =
        "CREATE TEMP TRIGGER " + quoted(journalName() + "_added") + " AFTER INSERT ON " + table +
        " BEGIN INSERT OR IGNORE INTO " + journal + " (RUN, KIND, POS, AFTER_REV, " + key +
        ") VALUES (" + id + ", 'A', NEW._pos, NEW._rev, NEW." + key + "); END;" +
        // Every update of the table adds one to the revision (the table's own trigger
        // sees to that), so the revision after it is known before it: one journal write
        // per update, the first keeping the record as it was.
        "CREATE TEMP TRIGGER " + quoted(journalName() + "_changed") + " BEFORE UPDATE ON " + table +
        " BEGIN INSERT INTO " + journal + " (RUN, KIND, POS, AFTER_REV, " + fieldList(m_spec) +
        ") VALUES (" + id + ", 'C', OLD._pos, OLD._rev + 1, " + fieldList(m_spec, "OLD.") +
        ") ON CONFLICT (RUN, " + key + ") DO UPDATE SET AFTER_REV = excluded.AFTER_REV; END;";
    return detail::execute(m_file.handle(), sql);
}

Status ChangeJournal::stop() {
    std::string sql;
    for (const char* trigger : {"_added", "_changed"})
        sql += "DROP TRIGGER IF EXISTS temp." + quoted(journalName() + trigger) + ";";
    return detail::execute(m_file.handle(), sql);
}

std::int64_t ChangeJournal::records(std::int64_t run) {
    if (!m_file.hasTable(journalName())) return 0;
    Statement count(m_file.handle(),
                    "SELECT count(*) FROM " + quoted(journalName()) + " WHERE RUN = ?1");
    count.bindInt(1, run);
    return count.step() == SQLITE_ROW ? count.columnInt(0) : 0;
}

Status ChangeJournal::forget(std::int64_t run) {
    if (!m_file.hasTable(journalName())) return {};
    if (Status begun = m_file.begin(); !begun) return begun;
    Statement remove(m_file.handle(), "DELETE FROM " + quoted(journalName()) + " WHERE RUN = ?1");
    remove.bindInt(1, run);
    const int rc = remove.step();
    if (rc != SQLITE_DONE) {
        m_file.rollback();
        return detail::sqliteStatus(m_file.handle(), rc);
    }
    return m_file.commit();
}

Status ChangeJournal::undo(std::int64_t run, bool force, std::chrono::milliseconds budget,
                           UndoOutcome& outcome, const UndoProgress& progress) {
    if (!m_file.hasTable(journalName())) return {};
    const std::int64_t total = records(run);
    std::int64_t walked = 0;
    const std::string journal = quoted(journalName());
    // Page in the table's own order, so that its pages are walked once and records
    // left as they are do not come back.
    const std::string walk = walkColumn();
    Statement first(m_file.handle(), "SELECT rowid, KIND, POS, AFTER_REV, " + walk + ", " +
                                         fieldList(m_spec) + " FROM " + journal +
                                         " WHERE RUN = ?1 ORDER BY " + walk + " LIMIT " +
                                         std::to_string(kPage));
    Statement after(m_file.handle(), "SELECT rowid, KIND, POS, AFTER_REV, " + walk + ", " +
                                         fieldList(m_spec) + " FROM " + journal +
                                         " WHERE RUN = ?1 AND " + walk + " > ?2 ORDER BY " + walk +
                                         " LIMIT " + std::to_string(kPage));
    Statement done(m_file.handle(), "DELETE FROM " + journal + " WHERE rowid = ?1");
    const std::string table = quoted(m_spec.name);
    UndoStatements statements{
        Statement(m_file.handle(),
                  "SELECT _rev, " + fieldList(m_spec) + " FROM " + table + " WHERE _pos = ?1"),
        Statement(m_file.handle(), "DELETE FROM " + table + " WHERE _pos = ?1"),
        Statement(m_file.handle(), "INSERT INTO " + table + " (_pos, " + fieldList(m_spec) +
                                       ") VALUES (?1, " + parameters(m_spec.fields.size(), 2) +
                                       ")"),
        {}};
    m_file.useBulkCache();
    // One transaction until the time budget is spent, across pages of the journal.
    if (Status begun = m_file.begin(); !begun) return begun;
    auto started = std::chrono::steady_clock::now();
    const auto fail = [this](Status status) {
        m_file.rollback();
        return status;
    };
    Value last;
    for (bool firstPage = true;; firstPage = false) {
        std::vector<std::tuple<std::int64_t, std::string, std::int64_t, std::int64_t, Row>> rows;
        Statement& page = firstPage ? first : after;
        page.reset();
        page.bindInt(1, run);
        if (!firstPage) page.bind(2, last);
        int rc;
        while ((rc = page.step()) == SQLITE_ROW) {
            Row before;
            for (std::size_t i = 0; i < m_spec.fields.size(); ++i)
                before.push_back(page.column(static_cast<int>(i) + 5, m_spec.fields[i].type));
            last = page.columnAsStored(4);
            rows.emplace_back(page.columnInt(0), page.columnText(1), page.columnInt(2),
                              page.columnInt(3), std::move(before));
        }
        page.reset();
        if (rc != SQLITE_DONE) return fail(detail::sqliteStatus(m_file.handle(), rc));
        if (rows.empty()) return m_file.commit();
        for (const auto& [entry, kind, position, afterRevision, before] : rows) {
            const std::size_t left = outcome.changedSince.size();
            Status status =
                undoOne(statements, before, kind, position, afterRevision, force, outcome);
            if (status && outcome.changedSince.size() == left) {
                done.reset();
                done.bindInt(1, entry);
                if (const int removed = done.step(); removed != SQLITE_DONE)
                    status = detail::sqliteStatus(m_file.handle(), removed);
                done.reset();
            }
            if (!status) return fail(status);
            ++walked;
            if (std::chrono::steady_clock::now() - started >= budget) {
                if (Status committed = m_file.commit(); !committed) return committed;
                if (progress && !progress(walked, total)) {
                    outcome.stopped = true;
                    return {};
                }
                if (Status begun = m_file.begin(); !begun) return begun;
                started = std::chrono::steady_clock::now();
            }
        }
    }
}

Statement& ChangeJournal::updateOf(UndoStatements& statements,
                                   const std::vector<std::size_t>& fields) {
    auto found = statements.updates.find(fields);
    if (found != statements.updates.end()) return found->second;
    std::string sets;
    for (std::size_t i = 0; i < fields.size(); ++i)
        sets += quoted(m_spec.fields[fields[i]].name) + " = ?" + std::to_string(i + 2) + ", ";
    return statements.updates
        .emplace(fields, Statement(m_file.handle(), "UPDATE " + quoted(m_spec.name) + " SET " +
                                                        sets + "_rev = _rev + 1 WHERE _pos = ?1"))
        .first->second;
}

Status ChangeJournal::undoOne(UndoStatements& statements, const Row& before,
                              const std::string& kind, std::int64_t position,
                              std::int64_t afterRevision, bool force, UndoOutcome& outcome) {
    Statement& current = statements.current;
    current.reset();
    current.bindInt(1, position);
    const int found = current.step();
    if (found != SQLITE_ROW && found != SQLITE_DONE)
        return detail::sqliteStatus(m_file.handle(), found);
    const bool exists = found == SQLITE_ROW;
    const bool changedSince = exists ? current.columnInt(0) != afterRevision : kind == "C";
    std::vector<std::size_t> differing;
    if (exists && kind == "C")
        for (std::size_t i = 0; i < before.size(); ++i)
            if (current.column(static_cast<int>(i) + 1, m_spec.fields[i].type) != before[i])
                differing.push_back(i);
    current.reset();
    if (changedSince && !force) {
        outcome.changedSince.push_back(
            textOf(before[static_cast<std::size_t>(m_spec.fieldIndex(m_keyField))]));
        return {};
    }
    if (kind == "A" && !exists) return {};
    if (exists && kind == "C" && differing.empty()) {
        ++outcome.restored;
        return {};
    }
    Statement& write = kind == "A" ? statements.remove
                       : exists    ? updateOf(statements, differing)
                                   : statements.insert;
    write.reset();
    write.bindInt(1, position);
    if (kind == "C" && !exists)
        for (std::size_t i = 0; i < before.size(); ++i)
            write.bind(static_cast<int>(i) + 2, before[i]);
    else if (kind == "C")
        for (std::size_t i = 0; i < differing.size(); ++i)
            write.bind(static_cast<int>(i) + 2, before[differing[i]]);
    const int rc = write.step();
    write.reset();
    if (rc != SQLITE_DONE) return detail::sqliteStatus(m_file.handle(), rc);
    ++(kind == "A" ? outcome.removed : outcome.restored);
    return {};
}

} // namespace store
