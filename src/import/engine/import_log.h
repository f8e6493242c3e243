#pragma once

#include "import/engine/import_writer.h"
#include "import/engine/run_lock.h"
#include "pricefile/open_table.h"
#include "pricefile/price_history.h"
#include "store/change_journal.h"
#include "store/record_layout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace import {

// One import into a price file (IMP_LOG in the price file): where it came from, who
// ran it, when, what it wrote, and how it ended. Its change set, the parts as they
// were before it, lies in the parts table's journal under the same ID.
struct ImpLogRecord {
    std::int32_t ID = 0;
    std::string SOURCE, STATION, STARTED, ENDED;
    std::int32_t READ = 0, ADDED = 0, REPLACED = 0, SKIPPED = 0;
    // "running", "completed", "cancelled", "failed", "undoing" (an undo began and has
    // not put everything back yet), "undone".
    std::string STATE;
};
const store::Layout<ImpLogRecord>& impLogLayout();

// How many imports of a price file keep their change set (program INI file,
// [Import] UndoKept; 5 when unset).
int keptChangeSets(const std::string& programIni);

// The import log of one price file, with the change sets of its imports. Reading it
// writes nothing: its tables are made by the first import.
class ImportLog {
public:
    ImportLog(core::TableContext& context, core::OpenedTable<core::CatRecord>& cat);

    // Adds a running entry for an import from `source` and starts its change set; the
    // entry's run lock is held until close().
    store::Status open(const std::string& source);
    // The price changes of the import (from open()) or undo are kept in the price
    // history under the import's source; this is it.
    core::PriceHistory& history() { return m_history; }
    // Inside the writer's transaction: the counts written so far.
    store::Status recordCounts(const ImportCounts& counts, long long read);
    // The end of the import: its state and final counts; change sets of imports
    // older than the `kept` newest are dropped.
    store::Status close(const std::string& state, const ImportCounts& counts, long long read,
                        int kept);

    // Newest first.
    std::vector<ImpLogRecord> entries();
    // The state as a person is told it: a "running" import or "undoing" undo whose
    // run has ended without finishing is "interrupted" or "part-undone".
    std::string shownState(const ImpLogRecord& entry);
    // Whether `entry` is an import whose run ended before it finished.
    bool unfinished(const ImpLogRecord& entry);
    // Closes the entry of an import that did not finish, keeping what it wrote.
    store::Status markFailed(std::int32_t id);
    // Puts back what import `id` changed (the newest not undone when 0); a stopped
    // undo leaves the rest for a later one. Refused before anything is written:
    // kRecordNotFound (no such import, or its changes are no longer kept) and
    // kAccessDenied (the import, or another undo of it, still runs). The entry says
    // "undoing" until everything is put back.
    store::Status undo(std::int32_t id, bool force, ImpLogRecord& undone,
                       store::ChangeJournal::UndoOutcome& outcome,
                       const store::ChangeJournal::UndoProgress& progress = {});

private:
    bool exists();
    core::OpenedTable<ImpLogRecord>& log();
    store::Status rewrite(std::int32_t id, const std::function<void(ImpLogRecord&)>& change);
    // Why the run lock of `entry` could not be taken.
    store::Status refusal(const ImpLogRecord& entry);

    core::TableContext& m_context;
    core::OpenedTable<core::CatRecord>& m_cat;
    std::string m_logName;
    std::optional<core::OpenedTable<ImpLogRecord>> m_log;
    core::PriceHistory m_history;
    store::ChangeJournal m_journal;
    RunLock m_lock;
    ImpLogRecord m_entry;
};

} // namespace import
