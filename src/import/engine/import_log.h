#pragma once

#include "import/engine/import_writer.h"
#include "pricefile/open_table.h"
#include "pricefile/price_history.h"
#include "store/change_journal.h"
#include "store/record_layout.h"

#include <cstdint>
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
    std::string STATE; // "running", "completed", "cancelled", "failed", "undone"
};
const store::Layout<ImpLogRecord>& impLogLayout();

// How many imports of a price file keep their change set (program INI file,
// [Import] UndoKept; 5 when unset).
int keptChangeSets(const std::string& programIni);

// The import log of one price file, with the change sets of its imports.
class ImportLog {
public:
    ImportLog(core::TableContext& context, core::OpenedTable<core::CatRecord>& cat);

    // Adds a running entry for an import from `source` and starts its change set.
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
    // Closes the entry of an import that did not finish, keeping what it wrote.
    store::Status markFailed(std::int32_t id);
    // Puts back what import `id` changed (the newest not undone when 0); a stopped
    // undo leaves the rest for a later one.
    store::Status undo(std::int32_t id, bool force, ImpLogRecord& undone,
                       store::ChangeJournal::UndoOutcome& outcome,
                       const store::ChangeJournal::UndoProgress& progress = {});

private:
    store::Status rewrite(std::int32_t id, const std::function<void(ImpLogRecord&)>& change);

    core::OpenedTable<ImpLogRecord> m_log;
    core::PriceHistory m_history;
    store::ChangeJournal m_journal;
    ImpLogRecord m_entry;
};

} // namespace import
