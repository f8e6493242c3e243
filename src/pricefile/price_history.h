#pragma once

#include "pricefile/open_table.h"
#include "pricefile/price_file_tables.h"

#include <optional>
#include <string>
#include <vector>

namespace core {

// One change of a part's price (PRH_FILE in the price file): when, by what (an
// import's file, "form", an undo), on which station, the field and its old and new
// value.
struct PrhRecord {
    std::string CODE, CHANGED, SOURCE, STATION, FIELD;
    double OLD = 0, NEW = 0;

    bool operator==(const PrhRecord&) const = default;
};
const store::Layout<PrhRecord>& prhLayout();

// The fields whose changes are kept: list, cost and sells 1-6.
const std::vector<std::string>& historyFields();

// Whether price changes are kept at all (program INI file, [History] Keep; on unless 0).
bool historyKept(const std::string& programIni);

// How many days of price history a price file keeps (program INI file,
// [History] KeepDays; 730 when unset; 0 keeps everything).
int historyKeptDays(const std::string& programIni);

// The price history of one price file, opened in the same connection as its parts.
// Reading it writes nothing: its table is made when the first change is kept.
class PriceHistory {
public:
    PriceHistory(TableContext& context, OpenedTable<CatRecord>& cat);

    // From now on every price change made through the parts table's connection is kept
    // under `source`, with this station's name (nothing when history is switched off).
    store::Status keep(const std::string& source);
    // The changes of one part, oldest first.
    std::vector<PrhRecord> of(const std::string& code);
    // The changes kept under `source` from `from` to `to` (times as CHANGED holds them),
    // in the order they were made.
    std::vector<PrhRecord> between(const std::string& source, const std::string& from,
                                   const std::string& to);
    // Drops the changes older than `days` days (none when `days` is 0).
    store::Status forgetOlderThan(int days);

private:
    // The table, when the file holds it (made when `create`).
    OpenedTable<PrhRecord>* table(bool create);

    TableContext& m_context;
    OpenedTable<CatRecord>& m_cat;
    std::string m_name;
    std::optional<OpenedTable<PrhRecord>> m_history;
};

} // namespace core
