#pragma once

#include "store/data_file.h"
#include "store/table_spec.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace store {
namespace detail {
class Statement;
}

// What a run of changes (an import, say) did to one table, kept so that the run can
// be undone: the record as it was before the run first changed it, and the key of
// every record the run added, each written by the same transaction as the change.
// The journal is a table of the same file, "_journal_" + the table's name.
class ChangeJournal {
public:
    // `keyField` is the unique field that names a record (a part's code).
    ChangeJournal(DataFile& file, const TableSpec& spec, std::string keyField);

    // From now on, every change this connection makes to the table is journaled
    // under `run`, until stop().
    Status start(std::int64_t run);
    Status stop();

    struct UndoOutcome {
        std::int64_t restored = 0; // records put back as they were
        std::int64_t removed = 0;  // records the run added, deleted
        // Records changed or deleted since the run by someone else, left as they are.
        std::vector<std::string> changedSince;
        // The progress stopped the undo; what was put back stays put back.
        bool stopped = false;
    };
    // Told after each commit how many of the journal's records are done; false stops.
    using UndoProgress = std::function<bool(std::int64_t done, std::int64_t total)>;
    // Puts back what `run` did, in transactions that end when `budget` is spent. A
    // record changed since is left and listed, unless `force`. What was put back
    // leaves the journal; what was left stays for a later, forced undo. A record put
    // back as an older run left it counts as unchanged since that run, so that runs
    // undone newest first put the table back as it was before the oldest. The outcome
    // counts what committed transactions did, also when a later one fails.
    Status undo(std::int64_t run, bool force, std::chrono::milliseconds budget,
                UndoOutcome& outcome, const UndoProgress& progress = {});
    // Records of `run` in the journal.
    std::int64_t records(std::int64_t run);
    // Drops what the journal holds of `run` (an import too old to undo), in short
    // transactions: a million-part run in one would keep other stations out for
    // seconds. A run stopped part way is finished by the next call.
    Status forget(std::int64_t run);

private:
    struct UndoStatements;
    struct JournalEntry;
    std::string journalName() const;
    std::string walkColumn() const;
    Status createJournal();
    detail::Statement& updateOf(UndoStatements& statements, const std::vector<std::size_t>& fields);
    std::vector<std::int64_t> olderRuns(std::int64_t run);
    // Reads the rows of a journal page; SQLITE_DONE at its end.
    int readPage(detail::Statement& page, std::vector<JournalEntry>& rows, Value& last);
    Status undoOne(UndoStatements& statements, const JournalEntry& entry, bool force,
                   UndoOutcome& outcome);
    Status rebaseOlderRuns(UndoStatements& statements, const JournalEntry& entry, const Value& key);

    DataFile& m_file;
    const TableSpec& m_spec;
    std::string m_keyField;
};

} // namespace store
