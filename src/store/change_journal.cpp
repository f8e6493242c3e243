/*
 * Journals one table's changes under a run number and undoes a run from that journal. start()
 * makes the journal and its indexes, then has the connection record changes. undo() reads the
 * run's entries in pages, ordered by the walk column, and passes each to undoOne(). undoOne()
 * deletes an added record or restores a changed one, then lets rebaseOlderRuns() count that write
 * as an older run's own. One undo's statements are prepared once in UndoStatements, and forget()
 * drops a run in bounded transactions.
 */
#include "store/change_journal.h"

#include "store/schema_sql.h"
#include "store/sqlite_connection.h"

#include <map>

namespace store {
using detail::quoted;
using detail::Statement;

namespace {

// Entries read per page; the next page starts after the last walk value read.
constexpr int kPage = 1000;
// Rows of an old run dropped per transaction: a few tens of milliseconds each.
constexpr int kForgottenPerTransaction = 20000;

// Fields code and name with no prefix give "code", "name"; a spec with no fields gives an empty
// string.
std::string fieldList(const TableSpec& spec, const std::string& prefix = "") {
    std::string list;
    for (const auto& field : spec.fields)
        list += (list.empty() ? "" : ", ") + prefix + quoted(field.name);
    return list;
}

// parameters(3, 2) gives "?2, ?3, ?4", which leaves ?1 for the position in the undo's INSERT.
std::string parameters(std::size_t count, std::size_t first) {
    std::string list;
    for (std::size_t i = 0; i < count; ++i)
        list += (i ? ", ?" : "?") + std::to_string(first + i);
    return list;
}

// The key as it is listed in changedSince; a double goes through std::to_string, which prints six
// decimals.
std::string textOf(const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
    return std::to_string(std::get<double>(value));
}

// NULL reads as text.
bool isInteger(const Value& value) {
    return std::holds_alternative<std::int64_t>(value);
}

} // namespace

// The statements an undo runs for each record, prepared once; an update names only
// the fields that differ, so that keys whose fields did not change are not rewritten.
struct ChangeJournal::UndoStatements {
    // Each statement is reused across entries, so every use resets it first.
    Statement current, remove, insert, rebase;
    std::vector<std::int64_t> olderRuns;
    // UPDATE statements keyed by the indexes of the fields they set, made by updateOf().
    std::map<std::vector<std::size_t>, Statement> updates;
};

// One record of the journal as an undo reads it.
struct ChangeJournal::JournalEntry {
    std::int64_t id = 0;
    std::string kind; // "A" added by the run, "C" changed by it
    std::int64_t position = 0;
    std::int64_t beforeRevision = -1; // the revision the run found; -1 when not known
    std::int64_t afterRevision = 0;   // the revision the run left
    Row before;
};

ChangeJournal::ChangeJournal(DataFile& file, const TableSpec& spec, std::string keyField)
    : m_file(file), m_spec(spec), m_keyField(std::move(keyField)) {}

std::string ChangeJournal::journalName() const {
    return "_journal_" + m_spec.name;
}

// The column an undo walks the journal by: the table's own order.
std::string ChangeJournal::walkColumn() const {
    // The quoted first field of the cluster key, else POS unquoted; createJournal() tells the two
    // cases apart by that spelling.
    const KeySpec* cluster = detail::clusterKeyOf(m_spec);
    return cluster ? quoted(cluster->parts.front().field) : "POS";
}

Status ChangeJournal::createJournal() {
    const std::string journal = quoted(journalName());
    const std::string byPosition = quoted(journalName() + "_position");
    // The (RUN, POS) index serves the walk only when it goes by POS; with a cluster key it is
    // dropped. The column check below runs only after a successful create.
    const std::string walkIndex =
        walkColumn() == "POS"
            ? "CREATE INDEX IF NOT EXISTS " + byPosition + " ON " + journal + " (RUN, POS)"
            : "DROP INDEX IF EXISTS " + byPosition;
    detail::Connection* db = m_file.handle();
    Status created = detail::execute(db, db->journalTableSql(m_spec, journalName()) +
                                             "; CREATE UNIQUE INDEX IF NOT EXISTS " +
                                             quoted(journalName() + "_run") + " ON " + journal +
                                             " (RUN, " + quoted(m_keyField) + "); " + walkIndex);
    // A journal kept before the revision a run found was noted gets the column; its
    // older entries have none.
    if (created && !db->columnsOf(journalName()).count("BEFORE_REV") &&
        !db->columnsOf(journalName()).count("before_rev"))
        created = detail::execute(db, "ALTER TABLE " + journal + " ADD COLUMN BEFORE_REV INTEGER");
    return created;
}

// stop() ends recording by passing run 0, so a journaled run needs another number.
Status ChangeJournal::start(std::int64_t run) {
    if (Status created = createJournal(); !created) return created;
    return m_file.handle()->recordChanges(m_spec, journalName(), m_keyField, run);
}

Status ChangeJournal::stop() {
    return m_file.handle()->recordChanges(m_spec, journalName(), m_keyField, 0);
}

// 0 when there is no journal or the count fails; undo() uses it as the progress total.
std::int64_t ChangeJournal::records(std::int64_t run) {
    if (!m_file.hasTable(journalName())) return 0;
    Statement count(m_file.handle(),
                    "SELECT count(*) FROM " + quoted(journalName()) + " WHERE RUN = ?1");
    count.bindInt(1, run);
    return count.step() == detail::kStepRow ? count.columnInt(0) : 0;
}

// Each pass deletes at most kForgottenPerTransaction rows in its own transaction, and the loop
// goes on while a pass deletes exactly that many. 45,000 rows go as 20,000, 20,000 and 5,000;
// exactly 40,000 rows take a third pass that deletes none.
Status ChangeJournal::forget(std::int64_t run) {
    bool kept = false;
    if (Status found = m_file.findTable(journalName(), kept); !found || !kept) return found;
    const std::string journal = quoted(journalName());
    Statement remove(m_file.handle(),
                     "DELETE FROM " + journal + " WHERE rowid IN (SELECT rowid FROM " + journal +
                         " WHERE RUN = ?1 LIMIT " + std::to_string(kForgottenPerTransaction) + ")");
    for (;;) {
        if (Status begun = m_file.begin(); !begun) return begun;
        remove.reset();
        remove.bindInt(1, run);
        const int rc = remove.step();
        // Only this pass is rolled back; the passes before it stay committed.
        if (rc != detail::kStepDone) {
            m_file.rollback();
            return m_file.handle()->status(rc);
        }
        const bool more = m_file.handle()->changes() == kForgottenPerTransaction;
        if (Status committed = m_file.commit(); !committed) return committed;
        if (!more) return {};
    }
}

// The runs older than `run` that the journal holds, newest first.
std::vector<std::int64_t> ChangeJournal::olderRuns(std::int64_t run) {
    std::vector<std::int64_t> runs;
    Statement older(m_file.handle(),
                    "SELECT max(RUN) FROM " + quoted(journalName()) + " WHERE RUN < ?1");
    // max() over no rows yields NULL, which ends the walk: with runs 3, 5 and 9 journaled,
    // olderRuns(9) gives 5, then 3.
    for (std::int64_t below = run;; below = runs.back()) {
        older.reset();
        older.bindInt(1, below);
        if (older.step() != detail::kStepRow || !isInteger(older.columnAsStored(0))) return runs;
        runs.push_back(older.columnInt(0));
    }
}

// Each handled entry is deleted from the journal in the same transaction as its undo, while an
// entry that is left stays. A failure rolls back only the open transaction, so a later call goes
// on with what remains.
Status ChangeJournal::undo(std::int64_t run, bool force, std::chrono::milliseconds budget,
                           UndoOutcome& outcome, const UndoProgress& progress) {
    bool kept = false;
    if (Status found = m_file.findTable(journalName(), kept); !found || !kept) return found;
    // Counted before any entry is deleted, as the total that progress reports against.
    const std::int64_t total = records(run);
    std::int64_t walked = 0;
    const std::string journal = quoted(journalName());
    // Page in the table's own order, so that its pages are walked once and records
    // left as they are do not come back.
    const std::string walk = walkColumn();
    // readPage() reads by these positions: rowid 0, KIND 1, POS 2, AFTER_REV 3, walk value 4,
    // BEFORE_REV 5, fields from 6.
    const std::string columns = "SELECT rowid, KIND, POS, AFTER_REV, " + walk + ", BEFORE_REV, " +
                                fieldList(m_spec) + " FROM " + journal;
    const std::string limit = " ORDER BY " + walk + " LIMIT " + std::to_string(kPage);
    Statement first(m_file.handle(), columns + " WHERE RUN = ?1" + limit);
    // Entries left in the journal lie before `last`, so this undo does not read them again.
    Statement after(m_file.handle(), columns + " WHERE RUN = ?1 AND " + walk + " > ?2" + limit);
    Statement done(m_file.handle(), "DELETE FROM " + journal + " WHERE rowid = ?1");
    const std::string table = quoted(m_spec.name);
    UndoStatements statements{
        Statement(m_file.handle(),
                  "SELECT _rev, " + fieldList(m_spec) + " FROM " + table + " WHERE _pos = ?1"),
        Statement(m_file.handle(), "DELETE FROM " + table + " WHERE _pos = ?1"),
        Statement(m_file.handle(), "INSERT INTO " + table + " (_pos, " + fieldList(m_spec) +
                                       ") VALUES (?1, " + parameters(m_spec.fields.size(), 2) +
                                       ")"),
        Statement(m_file.handle(), "UPDATE " + journal + " SET AFTER_REV = ?1 WHERE RUN = ?2 AND " +
                                       quoted(m_keyField) +
                                       " = ?3 AND POS = ?4 AND AFTER_REV = ?5"),
        olderRuns(run),
        {}};
    // On an engine that locks the whole file, each commit then owes other stations a pause that
    // the next begin() waits out.
    m_file.useBulkCache();
    // One transaction until the time budget is spent, across pages of the journal. What
    // a transaction did joins the outcome only once it is committed.
    if (Status begun = m_file.begin(); !begun) return begun;
    auto started = std::chrono::steady_clock::now();
    UndoOutcome pending;
    const auto fail = [this](Status status) {
        m_file.rollback();
        return status;
    };
    // Adds `pending` to `outcome` only after the commit has succeeded.
    const auto commit = [this, &outcome, &pending, &fail]() {
        Status committed = m_file.commit();
        if (!committed) return fail(committed);
        outcome.restored += pending.restored;
        outcome.removed += pending.removed;
        outcome.changedSince.insert(outcome.changedSince.end(), pending.changedSince.begin(),
                                    pending.changedSince.end());
        pending = {};
        return committed;
    };
    Value last;
    for (bool firstPage = true;; firstPage = false) {
        std::vector<JournalEntry> rows;
        Statement& page = firstPage ? first : after;
        page.reset();
        page.bindInt(1, run);
        if (!firstPage) page.bind(2, last);
        const int rc = readPage(page, rows, last);
        if (rc != detail::kStepDone) return fail(m_file.handle()->status(rc));
        if (rows.empty()) return commit();
        for (const JournalEntry& entry : rows) {
            // undoOne() grows changedSince only when it leaves the record, and only then is the
            // entry kept.
            const std::size_t left = pending.changedSince.size();
            Status status = undoOne(statements, entry, force, pending);
            if (status && pending.changedSince.size() == left) {
                done.reset();
                done.bindInt(1, entry.id);
                if (const int removed = done.step(); removed != detail::kStepDone)
                    status = m_file.handle()->status(removed);
                done.reset();
            }
            if (!status) return fail(status);
            ++walked;
            // A budget of 0 gives every entry its own transaction. When progress stops the undo,
            // no transaction is left open.
            if (std::chrono::steady_clock::now() - started >= budget) {
                if (Status committed = commit(); !committed) return committed;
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

// Returns the step code that ended the loop, kStepDone at the end of the page. A NULL BEFORE_REV
// gives -1, and `last` keeps the stored type of the walk value for binding.
int ChangeJournal::readPage(Statement& page, std::vector<JournalEntry>& rows, Value& last) {
    int rc;
    while ((rc = page.step()) == detail::kStepRow) {
        JournalEntry entry;
        entry.id = page.columnInt(0);
        entry.kind = page.columnText(1);
        entry.position = page.columnInt(2);
        entry.afterRevision = page.columnInt(3);
        entry.beforeRevision = isInteger(page.columnAsStored(5)) ? page.columnInt(5) : -1;
        for (std::size_t i = 0; i < m_spec.fields.size(); ++i)
            entry.before.push_back(page.column(static_cast<int>(i) + 6, m_spec.fields[i].type));
        last = page.columnAsStored(4);
        rows.push_back(std::move(entry));
    }
    page.reset();
    return rc;
}

// Fields {0, 2} of (code, name, price) in table t give UPDATE "t" SET "code" = ?2, "price" = ?3,
// _rev = _rev + 1 WHERE _pos = ?1. The statement is kept for the next entry with the same set of
// fields.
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

// Compares the record at the entry's position with what the run left it as. A different revision,
// or a changed record that is now gone, is listed and left unless `force`. Otherwise the record is
// deleted, inserted again at its position, or updated in the fields that differ.
Status ChangeJournal::undoOne(UndoStatements& statements, const JournalEntry& entry, bool force,
                              UndoOutcome& outcome) {
    Statement& current = statements.current;
    current.reset();
    current.bindInt(1, entry.position);
    const int found = current.step();
    if (found != detail::kStepRow && found != detail::kStepDone)
        return m_file.handle()->status(found);
    const bool exists = found == detail::kStepRow;
    const bool added = entry.kind == "A";
    // Example: the run left revision 8, so a current 8 means unchanged and 9 means changed since.
    // A missing record the run added is not a change.
    const bool changedSince = exists ? current.columnInt(0) != entry.afterRevision : !added;
    std::vector<std::size_t> differing;
    if (exists && !added)
        for (std::size_t i = 0; i < entry.before.size(); ++i)
            if (current.column(static_cast<int>(i) + 1, m_spec.fields[i].type) != entry.before[i])
                differing.push_back(i);
    current.reset();
    const Value& key = entry.before[static_cast<std::size_t>(m_spec.fieldIndex(m_keyField))];
    if (changedSince && !force) {
        outcome.changedSince.push_back(textOf(key));
        return {};
    }
    // Added by the run and deleted since: nothing is written or counted, and the entry is dropped.
    if (added && !exists) return {};
    // An existing record whose fields already match needs no write, yet it counts as restored and
    // still rebases older runs.
    if (added || !exists || !differing.empty()) {
        Statement& write = added    ? statements.remove
                           : exists ? updateOf(statements, differing)
                                    : statements.insert;
        write.reset();
        write.bindInt(1, entry.position);
        // DELETE binds only ?1; INSERT binds every old field from ?2, and UPDATE binds the
        // differing ones from ?2.
        if (!exists)
            for (std::size_t i = 0; i < entry.before.size(); ++i)
                write.bind(static_cast<int>(i) + 2, entry.before[i]);
        else if (!added)
            for (std::size_t i = 0; i < differing.size(); ++i)
                write.bind(static_cast<int>(i) + 2, entry.before[differing[i]]);
        const int rc = write.step();
        write.reset();
        if (rc != detail::kStepDone) return m_file.handle()->status(rc);
    }
    ++(added ? outcome.removed : outcome.restored);
    return added ? Status{} : rebaseOlderRuns(statements, entry, key);
}

// The record is now as the older runs left it: an older run whose journal entry
// holds the revision this run found takes the record's revision now as its own, so
// that this undo's write is not taken for a change made since that run.
Status ChangeJournal::rebaseOlderRuns(UndoStatements& statements, const JournalEntry& entry,
                                      const Value& key) {
    // Nothing is done for an entry without BEFORE_REV or when there are no older runs. The
    // revision is read back as this undo's write left it. The newest older run whose entry for
    // this key and position holds the found revision takes the new one, and the walk stops there.
    // Example: run 5 left revision 7, run 9 found 7 and left 8, and the undo makes it 9; run 5's
    // AFTER_REV becomes 9, so its own undo finds the record unchanged since.
    if (entry.beforeRevision < 0 || statements.olderRuns.empty()) return {};
    Statement& current = statements.current;
    current.reset();
    current.bindInt(1, entry.position);
    const int found = current.step();
    const std::int64_t revision = current.columnInt(0);
    current.reset();
    if (found != detail::kStepRow) return m_file.handle()->status(found);
    Statement& rebase = statements.rebase;
    for (const std::int64_t older : statements.olderRuns) {
        rebase.reset();
        rebase.bindInt(1, revision);
        rebase.bindInt(2, older);
        rebase.bind(3, key);
        rebase.bindInt(4, entry.position);
        rebase.bindInt(5, entry.beforeRevision);
        const int rc = rebase.step();
        rebase.reset();
        if (rc != detail::kStepDone) return m_file.handle()->status(rc);
        if (m_file.handle()->changes() > 0) return {};
    }
    return {};
}

} // namespace store
