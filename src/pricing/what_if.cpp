#include "pricing/what_if.h"

#include "pricing/price_calculator.h"

#include <algorithm>
#include <cmath>

namespace core {
namespace {

// Prices differ when they differ in the cent.
constexpr double kCent = 0.005;
constexpr long long kReportEvery = 10'000;

template <class Record>
Record changed(store::RecordTable<Record>& table, const RateChange& change) {
    table.clear();
    table.record.CODE = change.code;
    Record record = table.get(table.key("K_CODE")) ? table.record : Record{};
    record.CODE = change.code;
    record.RATE = change.rate;
    return record;
}

void assumeChanges(PriceFile& file, PriceCalculator& calculator,
                   const std::vector<RateChange>& changes) {
    for (const RateChange& change : changes) {
        switch (change.table) {
        case RateChange::Table::Markup:
            calculator.assume(changed(file.MKU, change));
            break;
        case RateChange::Table::Discount:
            calculator.assume(changed(file.DIS, change));
            break;
        case RateChange::Table::Tax:
            calculator.assume(changed(file.TAX, change));
            break;
        }
    }
}

// Keeps the movers with the largest per cent, the smallest of them first.
void rememberMove(std::vector<PriceMove>& movers, PriceMove move) {
    const auto smaller = [](const PriceMove& a, const PriceMove& b) {
        return std::fabs(a.percent) > std::fabs(b.percent);
    };
    if (movers.size() < kWhatIfMovers) {
        movers.push_back(std::move(move));
        std::push_heap(movers.begin(), movers.end(), smaller);
    } else if (std::fabs(move.percent) > std::fabs(movers.front().percent)) {
        std::pop_heap(movers.begin(), movers.end(), smaller);
        movers.back() = std::move(move);
        std::push_heap(movers.begin(), movers.end(), smaller);
    }
}

void count(WhatIfSummary& summary, const CatRecord& part, const PriceGroup& before,
           const PriceGroup& after) {
    bool moved = false;
    for (std::size_t sell = 0; sell < 6; ++sell) {
        const double change = after.SELL_INC[sell] - before.SELL_INC[sell];
        if (std::fabs(change) < kCent) continue;
        moved = true;
        summary.meanChange[sell] += change;
        if (std::fabs(change) > std::fabs(summary.largestChange[sell]))
            summary.largestChange[sell] = change;
    }
    if (!moved) return;
    ++summary.changed;
    const double old = before.SELL_INC[0];
    if (old >= kCent && std::fabs(after.SELL_INC[0] - old) >= kCent)
        rememberMove(summary.movers,
                     {part.CODE, old, after.SELL_INC[0], (after.SELL_INC[0] - old) / old * 100});
}

} // namespace

WhatIfSummary whatIf(const std::string& priceFile, const std::vector<RateChange>& changes,
                     const WhatIfProgress& progress) {
    WhatIfSummary summary;
    TableContext context;
    PriceFile file(context, priceFile);
    PriceCalculator now(file), then(file);
    assumeChanges(file, then, changes);
    auto& cat = file.CAT;
    const long long total = std::max<std::int64_t>(1, cat.records());
    cat.table().file().setQuickScan(true);
    cat.setKey(cat.key("K_CODE"));
    store::Status read;
    while ((read = cat.next())) {
        count(summary, cat.record, now.calculate(cat.record), then.calculate(cat.record));
        if (++summary.parts % kReportEvery == 0 && progress &&
            !progress(summary.parts, static_cast<int>(summary.parts * 100 / total))) {
            summary.cancelled = true;
            break;
        }
    }
    cat.table().file().setQuickScan(false);
    if (!summary.cancelled && read.code != store::kNoMoreRecords) summary.status = read;
    for (double& mean : summary.meanChange)
        if (summary.changed) mean /= static_cast<double>(summary.changed);
    std::sort_heap(summary.movers.begin(), summary.movers.end(),
                   [](const PriceMove& a, const PriceMove& b) {
                       return std::fabs(a.percent) > std::fabs(b.percent);
                   });
    return summary;
}

} // namespace core
