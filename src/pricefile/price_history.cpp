/*
 * Keeps a log of price changes to a price file's parts in PRH_FILE. PriceHistory opens that table
 * lazily in the parts table's file: reads find nothing until keep has created the table. keep asks
 * the store to record changes to the history fields under a source and the station name. Whether
 * history is kept, and for how long, comes from the program INI file.
 */
#include "pricefile/price_history.h"

#include "pricefile/app_paths.h"
#include "pricefile/table_names.h"
#include "runtime/ini_file.h"

#include <QDateTime>
#include <QSysInfo>
#include <algorithm>
#include <cstdlib>

namespace core {

const store::Layout<PrhRecord>& prhLayout() {
    using R = PrhRecord;
    // Code plus change time keys a part's history in time order, and CHANGED alone serves ranges
    // across parts; neither key is unique.
    static const auto layout = store::Layout<R>("PRH_FILE", "PRH")
                                   .text("CODE", 20, &R::CODE)
                                   .text("CHANGED", 19, &R::CHANGED)
                                   .text("SOURCE", 255, &R::SOURCE)
                                   .text("STATION", 64, &R::STATION)
                                   .text("FIELD", 5, &R::FIELD)
                                   .real("OLD", &R::OLD)
                                   .real("NEW", &R::NEW)
                                   .key("K_CODE", {"CODE", "CHANGED"})
                                   .key("K_CHANGED", {"CHANGED"});
    return layout;
}

const std::vector<std::string>& historyFields() {
    static const std::vector<std::string> fields{"LIST",  "COST",  "SELL",  "SELL2",
                                                 "SELL3", "SELL4", "SELL5", "SELL6"};
    return fields;
}

int historyKeptDays(const std::string& programIni) {
    // Text that is not a number reads as 0 through atoi, and a negative value is clamped to 0,
    // which keeps everything.
    return std::max(
        0, std::atoi(runtime::IniFile(programIni).get("History", "KeepDays", "730").c_str()));
}

PriceHistory::PriceHistory(TableContext& context, OpenedTable<CatRecord>& cat)
    : m_context(context), m_cat(cat),
      m_name(joinTableName(splitTableName(cat.name()).file, "PRH_FILE")) {}

OpenedTable<PrhRecord>* PriceHistory::table(bool create) {
    // The table is opened once and cached; without `create` it is opened only when the file
    // already holds it, so reading never creates it.
    if (!m_history && (create || m_cat.table().file().hasTable(prhLayout().spec().name)))
        m_history.emplace(m_context, m_name, prhLayout());
    return m_history ? &*m_history : nullptr;
}

bool historyKept(const std::string& programIni) {
    // Any value other than "0", including a missing entry, keeps history.
    return runtime::IniFile(programIni).get("History", "Keep", "1") != "0";
}

store::Status PriceHistory::keep(const std::string& source) {
    // When history is switched off, nothing is opened or created; when it is on, table(true) makes
    // the history table now if the file lacks it.
    if (!historyKept(appPaths().programIni)) return {};
    return m_cat.table().file().keepChanges(m_cat.table().spec(), historyFields(),
                                            table(true)->spec(), source,
                                            QSysInfo::machineHostName().toStdString());
}

std::vector<PrhRecord> PriceHistory::of(const std::string& code) {
    std::vector<PrhRecord> changes;
    OpenedTable<PrhRecord>* history = table(false);
    if (!history) return changes;
    // The record is cleared so that only CODE positions the K_CODE key, and reading runs forward
    // from the first entry for that code.
    history->clear();
    history->record.CODE = code;
    history->setKeyAt(history->key("K_CODE"));
    // The loop ends at the first record of another code or at the end of the table, so results
    // come in CHANGED order.
    while (history->next() && history->record.CODE == code)
        changes.push_back(history->record);
    return changes;
}

std::vector<PrhRecord> PriceHistory::between(const std::string& source, const std::string& from,
                                             const std::string& to) {
    std::vector<PrhRecord> changes;
    OpenedTable<PrhRecord>* history = table(false);
    if (!history) return changes;
    history->clear();
    history->record.CHANGED = from;
    history->setKeyAt(history->key("K_CHANGED"));
    // `to` is inclusive under text comparison; records of other sources inside the range are still
    // read but skipped.
    while (history->next() && history->record.CHANGED <= to)
        if (history->record.SOURCE == source) changes.push_back(history->record);
    return changes;
}

store::Status PriceHistory::forgetOlderThan(int days) {
    OpenedTable<PrhRecord>* history = table(false);
    if (days <= 0 || !history) return {};
    const QString cutoff =
        QDateTime::currentDateTime().addDays(-days).toString("yyyy-MM-dd hh:mm:ss");
    return history->table().file().forgetChangesBefore(history->spec(), cutoff.toStdString());
}

} // namespace core
