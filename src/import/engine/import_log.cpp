#include "import/engine/import_log.h"

#include "pricefile/table_names.h"
#include "runtime/ini_file.h"

#include <QDateTime>
#include <QSysInfo>
#include <algorithm>

namespace import {
namespace {

constexpr std::chrono::milliseconds kUndoBudget{500};

std::string now() {
    return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

std::int32_t count(long long value) {
    return static_cast<std::int32_t>(std::min<long long>(value, INT32_MAX));
}

} // namespace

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

int keptChangeSets(const std::string& programIni) {
    const int kept = std::atoi(runtime::IniFile(programIni).get("Import", "UndoKept", "5").c_str());
    return std::clamp(kept, 1, 100);
}

ImportLog::ImportLog(core::TableContext& context, core::OpenedTable<core::CatRecord>& cat)
    : m_log(context, core::joinTableName(core::splitTableName(cat.name()).file, "IMP_LOG"),
            impLogLayout()),
      m_history(context, cat), m_journal(cat.table().file(), cat.table().spec(), "CODE") {}

store::Status ImportLog::open(const std::string& source) {
    if (store::Status kept = m_history.keep(source); !kept) return kept;
    store::DataFile& file = m_log.table().file();
    if (store::Status begun = file.begin(); !begun) return begun;
    m_log.setKey(m_log.key("K_ID"));
    const store::Status last = m_log.previous();
    if (!last && last.code != store::kNoMoreRecords) {
        file.rollback();
        return last;
    }
    m_entry = ImpLogRecord{};
    m_entry.ID = last ? m_log.record.ID + 1 : 1;
    m_entry.SOURCE = source;
    m_entry.STATION = QSysInfo::machineHostName().toStdString();
    m_entry.STARTED = now();
    m_entry.STATE = "running";
    m_log.record = m_entry;
    if (store::Status added = m_log.add(); !added) {
        file.rollback();
        return added;
    }
    if (store::Status committed = file.commit(); !committed) return committed;
    return m_journal.start(m_entry.ID);
}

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
    m_journal.stop();
    m_entry.STATE = state;
    m_entry.ENDED = now();
    store::DataFile& file = m_log.table().file();
    if (store::Status begun = file.begin(); !begun) return begun;
    store::Status status = recordCounts(counts, read);
    if (!status) {
        file.rollback();
        return status;
    }
    if (status = file.commit(); !status) return status;
    const auto all = entries();
    for (std::size_t i = static_cast<std::size_t>(kept); i < all.size(); ++i)
        if (status && m_journal.records(all[i].ID) > 0) status = m_journal.forget(all[i].ID);
    return status;
}

std::vector<ImpLogRecord> ImportLog::entries() {
    std::vector<ImpLogRecord> all;
    m_log.setKey(m_log.key("K_ID"));
    while (m_log.previous())
        all.push_back(m_log.record);
    return all;
}

store::Status ImportLog::markFailed(std::int32_t id) {
    const std::string ended = now();
    return rewrite(id, [&ended](ImpLogRecord& stored) {
        stored.STATE = "failed";
        stored.ENDED = ended;
    });
}

store::Status ImportLog::rewrite(std::int32_t id,
                                 const std::function<void(ImpLogRecord&)>& change) {
    m_log.clear();
    m_log.record.ID = id;
    if (store::Status found = m_log.get(m_log.key("K_ID")); !found) return found;
    change(m_log.record);
    return m_log.put();
}

store::Status ImportLog::undo(std::int32_t id, bool force, ImpLogRecord& undone,
                              store::ChangeJournal::UndoOutcome& outcome,
                              const store::ChangeJournal::UndoProgress& progress) {
    const auto all = entries();
    const auto chosen = std::find_if(all.begin(), all.end(), [id](const ImpLogRecord& entry) {
        return id ? entry.ID == id : entry.STATE != "undone";
    });
    if (chosen == all.end()) return store::makeStatus(store::kRecordNotFound, "no such import");
    undone = *chosen;
    if (undone.STATE == "undone") return {};
    if (m_journal.records(undone.ID) == 0 && undone.ADDED + undone.REPLACED > 0)
        return store::makeStatus(store::kRecordNotFound, "the changes of import " +
                                                             std::to_string(undone.ID) +
                                                             " are no longer kept");
    store::Status status =
        m_history.keep("undo of import " + std::to_string(undone.ID) + " (" + undone.SOURCE + ")");
    if (status) status = m_journal.undo(undone.ID, force, kUndoBudget, outcome, progress);
    if (!status || !outcome.changedSince.empty() || outcome.stopped) return status;
    undone.STATE = "undone";
    return rewrite(undone.ID, [](ImpLogRecord& stored) { stored.STATE = "undone"; });
}

} // namespace import
