/*
 * Keeps the log of imports into a price file in an IMP_LOG table in the same file as the parts
 * table. Each entry is tied to a change set in the parts table's journal and to a run lock named
 * by the price file path and entry ID. open() adds a "running" entry and takes its lock, then
 * starts the journal under that ID. recordCounts() and close() rewrite the entry; close() then
 * releases the lock and drops older change sets. Whether a run is still alive is judged by whether
 * its lock is held, which lets shownState(), unfinished() and undo() tell an interrupted run from
 * a live one.
 */
#include "import/engine/import_log.h"

#include "pricefile/app_paths.h"
#include "pricefile/table_names.h"
#include "runtime/ini_file.h"

#include <QDateTime>
#include <QSysInfo>
#include <algorithm>

namespace import {
namespace {

// Passed as the time budget of the journal's undo.
constexpr std::chrono::milliseconds kUndoBudget{500};

store::Status noLongerKept(std::int32_t id) {
    return store::makeStatus(store::kRecordNotFound,
                             "the changes of import " + std::to_string(id) + " are no longer kept");
}

std::string now() {
    return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

// Counts above INT32_MAX are capped so the 32-bit log fields never wrap: e.g. 3,000,000,000 is
// stored as 2147483647.
std::int32_t count(long long value) {
    return static_cast<std::int32_t>(std::min<long long>(value, INT32_MAX));
}

} // namespace

// STARTED and ENDED are 19 characters, the length of the "yyyy-MM-dd HH:mm:ss" text from now().
// The unique K_ID key is what open() and entries() walk from its end to reach the newest entries.
const store::Layout<ImpLogRecord>& impLogLayout() {
    using R = ImpLogRecord;
    static const auto layout = store::Layout<R>("IMP_LOG", "IMP")
                                   .longInt("ID", &R::ID)
                                   .text("SOURCE", 255, &R::SOURCE)
                                   .text("STATION", 64, &R::STATION)
                                   .text("STARTED", 19, &R::STARTED)
                                   .text("ENDED", 19, &R::ENDED)
                                   .longInt("READ", &R::READ)
                                   .longInt("ADDED", &R::ADDED)
                                   .longInt("REPLACED", &R::REPLACED)
                                   .longInt("SKIPPED", &R::SKIPPED)
                                   .text("STATE", 10, &R::STATE)
                                   .key("K_ID", {"ID"}, store::Unique);
    return layout;
}

// atoi gives 0 for non-numeric text, which is raised to 1; values above 100 become 100.
int keptChangeSets(const std::string& programIni) {
    const int kept = std::atoi(runtime::IniFile(programIni).get("Import", "UndoKept", "5").c_str());
    return std::clamp(kept, 1, 100);
}

// The log table takes the file part of the parts table's name, so it sits in the same price file.
// The journal tracks the parts by CODE.
ImportLog::ImportLog(core::TableContext& context, core::OpenedTable<core::CatRecord>& cat)
    : m_context(context), m_cat(cat),
      m_logName(core::joinTableName(core::splitTableName(cat.name()).file, "IMP_LOG")),
      m_history(context, cat), m_journal(cat.table().file(), cat.table().spec(), "CODE") {}

// Looks for the table in the price file rather than opening it, unless it is already open.
bool ImportLog::exists() {
    return m_log || m_cat.table().file().hasTable(impLogLayout().spec().name);
}

// Opened on first use and kept in m_log; later calls reuse it, and the code below reaches it
// through m_log after calling log().
core::OpenedTable<ImpLogRecord>& ImportLog::log() {
    if (!m_log) m_log.emplace(m_context, m_logName, impLogLayout());
    return *m_log;
}

// The entry is added and its lock taken in one transaction: no other process sees
// the entry running without its lock held.
store::Status ImportLog::open(const std::string& source) {
    // The price history is given the source before anything is written, so this import's price
    // changes are filed under it.
    if (store::Status kept = m_history.keep(source); !kept) return kept;
    store::DataFile& file = log().table().file();
    if (store::Status begun = file.begin(); !begun) return begun;
    // previous() on K_ID from no position gives the highest ID. kNoMoreRecords means an empty log,
    // so the first entry gets ID 1, and a last ID of 7 gives 8.
    m_log->setKey(m_log->key("K_ID"));
    const store::Status last = m_log->previous();
    if (!last && last.code != store::kNoMoreRecords) {
        file.rollback();
        return last;
    }
    m_entry = ImpLogRecord{};
    m_entry.ID = last ? m_log->record.ID + 1 : 1;
    m_entry.SOURCE = source;
    m_entry.STATION = QSysInfo::machineHostName().toStdString();
    m_entry.STARTED = now();
    m_entry.STATE = "running";
    m_log->record = m_entry;
    // Taken inside the transaction, before the add: if it fails, nothing has been added.
    if (!m_lock.take(file.path(), m_entry.ID)) {
        file.rollback();
        return store::makeStatus(store::kFileLocked, "the lock of import " +
                                                         std::to_string(m_entry.ID) +
                                                         " cannot be taken");
    }
    store::Status added = m_log->add();
    if (added) added = file.commit();
    // A failed add or commit also releases the lock, so a failed open leaves neither an entry nor
    // a lock.
    if (!added) {
        file.rollback();
        m_lock.release();
        return added;
    }
    // The journal starts only after the entry is committed; the lock stays held until close().
    return m_journal.start(m_entry.ID);
}

// Copies the counts into m_entry and writes the whole entry over the stored one. It begins no
// transaction of its own, so the caller must have one open.
store::Status ImportLog::recordCounts(const ImportCounts& counts, long long read) {
    m_entry.READ = count(read);
    m_entry.ADDED = count(counts.added);
    m_entry.REPLACED = count(counts.replaced);
    m_entry.SKIPPED = count(counts.skipped);
    const ImpLogRecord entry = m_entry;
    return rewrite(entry.ID, [&entry](ImpLogRecord& stored) { stored = entry; });
}

store::Status ImportLog::close(const std::string& state, const ImportCounts& counts, long long read,
                               int kept) {
    // Stopped first, so nothing more is journalled under this ID while the entry is closed.
    m_journal.stop();
    m_entry.STATE = state;
    m_entry.ENDED = now();
    store::DataFile& file = log().table().file();
    if (store::Status begun = file.begin(); !begun) return begun;
    store::Status status = recordCounts(counts, read);
    if (!status) {
        file.rollback();
        return status;
    }
    status = file.commit();
    // Released whether or not the commit worked.
    m_lock.release();
    if (!status) return status;
    // An import being undone keeps its change set until the undo has ended.
    const auto all = entries();
    const std::string& priceFile = m_cat.table().file().path();
    for (std::size_t i = static_cast<std::size_t>(kept); i < all.size(); ++i)
        if (status && !RunLock::held(priceFile, all[i].ID) && m_journal.records(all[i].ID) > 0)
            status = m_journal.forget(all[i].ID);
    return status;
}

// Walks K_ID backwards from the end. Returns an empty list without opening the table when it does
// not exist.
std::vector<ImpLogRecord> ImportLog::entries() {
    std::vector<ImpLogRecord> all;
    if (!exists()) return all;
    log().setKey(m_log->key("K_ID"));
    while (m_log->previous())
        all.push_back(m_log->record);
    return all;
}

// A "running" entry whose lock nobody holds: the run that owned it ended without closing it.
bool ImportLog::unfinished(const ImpLogRecord& entry) {
    return entry.STATE == "running" && !RunLock::held(m_cat.table().file().path(), entry.ID);
}

// A live lock means the run is still going, so the stored state is shown as it is.
std::string ImportLog::shownState(const ImpLogRecord& entry) {
    if (entry.STATE != "running" && entry.STATE != "undoing") return entry.STATE;
    if (RunLock::held(m_cat.table().file().path(), entry.ID)) return entry.STATE;
    return entry.STATE == "running" ? "interrupted" : "part-undone";
}

// Taking the lock shows no run holds it; `lock` releases it when it goes out of scope. Only a
// "running" entry changes, but the record is put back in either case.
store::Status ImportLog::markFailed(std::int32_t id) {
    RunLock lock;
    if (!lock.take(m_cat.table().file().path(), id))
        return store::makeStatus(store::kAccessDenied,
                                 "import " + std::to_string(id) + " is still running");
    const std::string ended = now();
    return rewrite(id, [&ended](ImpLogRecord& stored) {
        if (stored.STATE != "running") return;
        stored.STATE = "failed";
        stored.ENDED = ended;
    });
}

// Reads the entry by ID on K_ID, applies `change` to it and puts it back. A missing ID returns the
// get status and writes nothing.
store::Status ImportLog::rewrite(std::int32_t id,
                                 const std::function<void(ImpLogRecord&)>& change) {
    auto& table = log();
    table.clear();
    table.record.ID = id;
    if (store::Status found = table.get(table.key("K_ID")); !found) return found;
    change(table.record);
    return table.put();
}

// Called after the lock could not be taken. If nobody holds it, the lock file could not be made.
// Otherwise the entry's state tells whether an undo or the import itself holds it.
store::Status ImportLog::refusal(const ImpLogRecord& entry) {
    const std::string import = "import " + std::to_string(entry.ID);
    if (!RunLock::held(m_cat.table().file().path(), entry.ID))
        return store::makeStatus(store::kFileSystemError,
                                 "the lock file beside the price file cannot be made");
    if (entry.STATE == "undoing")
        return store::makeStatus(store::kAccessDenied, import + " is being undone by another run");
    return store::makeStatus(store::kAccessDenied, import + " is still running (started " +
                                                       entry.STARTED + " on " + entry.STATION +
                                                       "); undo it when it has ended");
}

// The entry's lock is held for the whole undo, so that neither the import nor a
// second undo of it runs meanwhile; its state is read again under the lock.
store::Status ImportLog::undo(std::int32_t id, bool force, ImpLogRecord& undone,
                              store::ChangeJournal::UndoOutcome& outcome,
                              const store::ChangeJournal::UndoProgress& progress) {
    // With id 0 the newest entry not "undone" is chosen; the list is newest first, so that is the
    // first match.
    const auto all = entries();
    const auto chosen = std::find_if(all.begin(), all.end(), [id](const ImpLogRecord& entry) {
        return id ? entry.ID == id : entry.STATE != "undone";
    });
    if (chosen == all.end())
        return store::makeStatus(store::kRecordNotFound,
                                 all.empty() ? std::string("no import yet") : "no such import");
    undone = *chosen;
    // Already undone: success, with nothing written.
    if (undone.STATE == "undone") return {};
    // Beyond the kept newest, a change set may be partly dropped already: never undone.
    if (chosen - all.begin() >= keptChangeSets(core::appPaths().programIni))
        return noLongerKept(undone.ID);
    RunLock lock;
    if (!lock.take(m_cat.table().file().path(), undone.ID)) return refusal(undone);
    // Read again under the lock, since another run may have finished or undone the import after
    // entries() was read.
    log().clear();
    m_log->record.ID = undone.ID;
    if (store::Status found = m_log->get(m_log->key("K_ID")); !found) return found;
    undone = m_log->record;
    if (undone.STATE == "undone") return {};
    // An empty change set for an import that wrote parts means it was dropped. The exception is an
    // "undoing" entry, whose earlier undo may have used its change set up.
    if (m_journal.records(undone.ID) == 0 && undone.ADDED + undone.REPLACED > 0 &&
        undone.STATE != "undoing")
        return noLongerKept(undone.ID);
    store::Status status =
        m_history.keep("undo of import " + std::to_string(undone.ID) + " (" + undone.SOURCE + ")");
    // Set to "undoing" before the journal is replayed, so an interrupted undo shows as
    // "part-undone" and a later undo carries on from there.
    if (status && undone.STATE != "undoing") {
        status = rewrite(undone.ID, [](ImpLogRecord& stored) { stored.STATE = "undoing"; });
        undone.STATE = "undoing";
    }
    if (status) status = m_journal.undo(undone.ID, force, kUndoBudget, outcome, progress);
    // Parts changed since the import, or a stopped undo, leave the entry "undoing" for a later run
    // to finish.
    if (!status || !outcome.changedSince.empty() || outcome.stopped) return status;
    undone.STATE = "undone";
    return rewrite(undone.ID, [](ImpLogRecord& stored) { stored.STATE = "undone"; });
}

} // namespace import
