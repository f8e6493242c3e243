/*
 * Prices every part of a price file twice, once as it stands and once with a set of assumed
 * records, and sums up what moved. whatIf opens the file to count the parts, splits them at the
 * middle code into two slices when there are enough, and runs priceSlice on each slice through
 * std::async, each with its own opening. The slices share a SharedRun: a tally of parts done and a
 * stop flag. The caller's thread reports progress while it waits, then merges the slice summaries,
 * turns the sums into means and sorts the movers. The other functions build the WhatIfAssumptions
 * a run takes.
 */
#include "pricing/what_if.h"

#include "pricing/price_calculator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>

namespace core {
namespace {

// Prices differ when they differ in the cent.
constexpr double kCent = 0.005;
// Parts a slice prices between looks at the shared count and the cancel.
constexpr long long kTallyEvery = 1'000;
// Below this many parts one thread does it all.
constexpr std::int64_t kSmallestSplit = 20'000;
// The caller waits this long on a future that is not ready, so progress is reported roughly once
// per interval.
constexpr auto kReportInterval = std::chrono::milliseconds(50);

template <class Record>
Record withRate(store::RecordTable<Record>& table, const RateChange& change) {
    // The code is set on a cleared record so the K_CODE lookup finds it. A code that is not stored
    // starts from a default record, and both CODE and RATE are then overwritten either way.
    table.clear();
    table.record.CODE = change.code;
    Record record = table.get(table.key("K_CODE")) ? table.record : Record{};
    record.CODE = change.code;
    record.RATE = change.rate;
    return record;
}

template <class Record>
WhatIfAssumptions assumingOne(std::vector<Record> WhatIfAssumptions::*list, const Record& record) {
    WhatIfAssumptions assumptions;
    (assumptions.*list).push_back(record);
    return assumptions;
}

void assumeAll(PriceCalculator& calculator, const WhatIfAssumptions& assumptions) {
    for (const MkuRecord& record : assumptions.markups)
        calculator.assume(record);
    for (const DisRecord& record : assumptions.discounts)
        calculator.assume(record);
    for (const TaxRecord& record : assumptions.taxes)
        calculator.assume(record);
    if (assumptions.matrix) calculator.assume(*assumptions.matrix);
    if (assumptions.settings) calculator.assume(*assumptions.settings);
}

// inMatrixBands counts only parts whose markup code is one of those assumed.
bool assumesMarkup(const WhatIfAssumptions& assumptions, const std::string& code) {
    return std::any_of(assumptions.markups.begin(), assumptions.markups.end(),
                       [&code](const MkuRecord& markup) { return markup.CODE == code; });
}

// The larger move first; equal moves in code order, so that the list does not
// depend on how the parts were shared out.
bool movesMore(const PriceMove& a, const PriceMove& b) {
    const double left = std::fabs(a.percent), right = std::fabs(b.percent);
    // Ties fall back to ascending code: +10 % and -10 % are equal, so code "A" comes before code
    // "B".
    return left != right ? left > right : a.code < b.code;
}

// Keeps the movers that move most, as a heap with the least of them on top.
void rememberMove(std::vector<PriceMove>& movers, PriceMove move) {
    // With movesMore as the ordering, the heap keeps the mover that moves least at the front, so a
    // full list needs only one comparison to reject a new move.
    if (movers.size() < kWhatIfMovers) {
        movers.push_back(std::move(move));
        std::push_heap(movers.begin(), movers.end(), movesMore);
    } else if (movesMore(move, movers.front())) {
        std::pop_heap(movers.begin(), movers.end(), movesMore);
        movers.back() = std::move(move);
        std::push_heap(movers.begin(), movers.end(), movesMore);
    }
}

// Adds one part; meanChange holds the sums until the end.
void count(WhatIfSummary& summary, const CatRecord& part, const PriceGroup& before,
           const PriceGroup& after) {
    bool moved = false;
    for (std::size_t sell = 0; sell < 6; ++sell) {
        const double change = after.SELL_INC[sell] - before.SELL_INC[sell];
        // Changes under half a cent are not moves: 10.004 against 10.000 is ignored.
        if (std::fabs(change) < kCent) continue;
        moved = true;
        // The sum for each sell is later divided by the number of parts where any sell moved, not
        // by the parts where this sell did.
        summary.meanChange[sell] += change;
        if (std::fabs(change) > std::fabs(summary.largestChange[sell]))
            summary.largestChange[sell] = change;
    }
    if (!moved) return;
    ++summary.changed;
    const double old = before.SELL_INC[0];
    // A sell 1 of under half a cent has no percentage. For example, 10.00 becoming 11.00 gives 10.
    if (old >= kCent && std::fabs(after.SELL_INC[0] - old) >= kCent)
        rememberMove(summary.movers,
                     {part.CODE, old, after.SELL_INC[0], (after.SELL_INC[0] - old) / old * 100});
}

// The parts of one slice in code order: from the code `from` (none: the first part),
// `parts` of them (-1: to the end).
struct Slice {
    std::optional<std::string> from;
    std::int64_t parts = -1;
};

// Shared between the slice threads and the caller's thread, so both members are atomic.
struct SharedRun {
    std::atomic<long long> done{0};
    std::atomic<bool> stop{false};
};

WhatIfSummary priceSlice(const std::string& priceFile, const WhatIfAssumptions& assumptions,
                         const Slice& slice, SharedRun& run) {
    WhatIfSummary summary;
    TableContext context;
    PriceFile file(context, priceFile);
    // Both calculators read the same opening; only the second gets the assumptions.
    PriceCalculator now(file), then(file);
    assumeAll(then, assumptions);
    auto& cat = file.CAT;
    cat.table().file().setQuickScan(true);
    cat.table().readOnly(pricedPartFields());
    const int byCode = cat.key("K_CODE");
    // The second slice starts at its middle code, the first at the beginning of the code key.
    if (slice.from) {
        cat.clear();
        cat.record.CODE = *slice.from;
        cat.setKeyAt(byCode);
    } else {
        cat.setKey(byCode);
    }
    store::Status read;
    // A slice with -1 parts runs until next() fails.
    while (slice.parts < 0 || summary.parts < slice.parts) {
        if (!(read = cat.next())) break;
        const PriceGroup after = then.calculate(cat.record);
        count(summary, cat.record, now.calculate(cat.record), after);
        if (after.fromMatrixBand && assumesMarkup(assumptions, then.markup().CODE))
            ++summary.inMatrixBands;
        // The tally and the cancel are checked only every 1,000 parts. A slice's last partial
        // thousand is never added to done, so reported progress can fall short of the total.
        if (++summary.parts % kTallyEvery != 0) continue;
        run.done += kTallyEvery;
        if (run.stop) {
            summary.cancelled = true;
            break;
        }
    }
    // Quick scan is turned back off after the loop ends, whether it ran out, was counted off or
    // was cancelled.
    cat.table().file().setQuickScan(false);
    // Running out of records ends a scan normally; any other failed read is kept as the slice's
    // status.
    if (!read && read.code != store::kNoMoreRecords) summary.status = read;
    return summary;
}

void merge(WhatIfSummary& into, WhatIfSummary from) {
    into.parts += from.parts;
    into.changed += from.changed;
    into.inMatrixBands += from.inMatrixBands;
    into.cancelled = into.cancelled || from.cancelled;
    // A truthy status means success, so the first failing status among the slices is kept.
    if (into.status && !from.status) into.status = from.status;
    for (std::size_t sell = 0; sell < 6; ++sell) {
        into.meanChange[sell] += from.meanChange[sell];
        if (std::fabs(from.largestChange[sell]) > std::fabs(into.largestChange[sell]))
            into.largestChange[sell] = from.largestChange[sell];
    }
    // The other slice's movers are offered one by one to the same bounded heap, which keeps the
    // top 20 over both.
    for (PriceMove& move : from.movers)
        rememberMove(into.movers, std::move(move));
}

// Two slices split at the middle code, or one for a small file.
std::vector<Slice> slicesOf(const std::string& priceFile, std::int64_t& total) {
    TableContext context;
    PriceFile file(context, priceFile);
    total = file.CAT.records();
    store::Value middle;
    store::Table& cat = file.CAT.table();
    // Fewer than 20,000 parts, or no string code at rank total / 2, gives one slice over the whole
    // file. With 50,000 parts, the first slice takes 25,000 from the start, and the second runs
    // from the code found at rank 25,000 to the end.
    if (total < kSmallestSplit ||
        !cat.valueAtRank(file.CAT.key("K_CODE"), cat.spec().fieldIndex("CODE"), total / 2,
                         middle) ||
        !std::holds_alternative<std::string>(middle))
        return {Slice{}};
    return {Slice{std::nullopt, total / 2}, Slice{std::get<std::string>(middle), -1}};
}

} // namespace

WhatIfAssumptions rateAssumptions(const std::string& priceFile,
                                  const std::vector<RateChange>& changes) {
    TableContext context;
    // One opening serves the lookup of every changed code.
    PriceFile file(context, priceFile);
    WhatIfAssumptions assumptions;
    for (const RateChange& change : changes) {
        switch (change.table) {
        case RateChange::Table::Markup:
            assumptions.markups.push_back(withRate(file.MKU, change));
            break;
        case RateChange::Table::Discount:
            assumptions.discounts.push_back(withRate(file.DIS, change));
            break;
        case RateChange::Table::Tax:
            assumptions.taxes.push_back(withRate(file.TAX, change));
            break;
        }
    }
    return assumptions;
}

WhatIfAssumptions assuming(const MkuRecord& record) {
    return assumingOne(&WhatIfAssumptions::markups, record);
}

WhatIfAssumptions assuming(const DisRecord& record) {
    return assumingOne(&WhatIfAssumptions::discounts, record);
}

WhatIfAssumptions assuming(const TaxRecord& record) {
    return assumingOne(&WhatIfAssumptions::taxes, record);
}

WhatIfAssumptions assuming(const SetRecord& record) {
    WhatIfAssumptions assumptions;
    assumptions.settings = record;
    return assumptions;
}

WhatIfAssumptions assuming(std::vector<MtxRecord> matrix) {
    WhatIfAssumptions assumptions;
    assumptions.matrix = std::move(matrix);
    return assumptions;
}

std::vector<MtxRecord> matrixWith(const std::string& priceFile, const MtxRecord* replaced,
                                  const MtxRecord& band) {
    TableContext context;
    PriceFile file(context, priceFile);
    auto& mtx = file.MTX;
    std::vector<MtxRecord> bands;
    bool placed = false;
    mtx.setKey(mtx.key("K_LOWHIGH"));
    while (mtx.next()) {
        // Only the first stored band equal to *replaced is swapped. When nothing matches, or
        // replaced is null, the band goes after the last one read.
        const bool isReplaced = !placed && replaced && mtx.record == *replaced;
        bands.push_back(isReplaced ? band : mtx.record);
        placed = placed || isReplaced;
    }
    if (!placed) bands.push_back(band);
    return bands;
}

WhatIfSummary whatIf(const std::string& priceFile, const WhatIfAssumptions& assumptions,
                     const WhatIfProgress& progress) {
    std::int64_t total = 0;
    const std::vector<Slice> slices = slicesOf(priceFile, total);
    SharedRun run;
    std::vector<std::future<WhatIfSummary>> pricing;
    // The slices and assumptions outlive the threads, because every future is read with get()
    // before the function returns.
    for (const Slice& slice : slices)
        pricing.push_back(std::async(std::launch::async, priceSlice, std::cref(priceFile),
                                     std::cref(assumptions), std::cref(slice), std::ref(run)));
    const auto allDone = [&pricing] {
        // A ready future returns at once, and all_of stops at the first one that is not, so each
        // round waits at most about one interval.
        return std::all_of(pricing.begin(), pricing.end(), [](auto& slice) {
            return slice.wait_for(kReportInterval) == std::future_status::ready;
        });
    };
    do {
        // Progress is called once per round and stops after a cancel. Done 25,000 of 50,000
        // reports 50; the max keeps an empty file from dividing by zero.
        if (progress && !run.stop) {
            const long long done = run.done;
            if (!progress(done, static_cast<int>(done * 100 / std::max<std::int64_t>(1, total))))
                run.stop = true;
        }
    } while (!allDone());
    WhatIfSummary summary;
    for (auto& slice : pricing)
        merge(summary, slice.get());
    // With no changed parts, the sums are zero and are left as they are.
    for (double& mean : summary.meanChange)
        if (summary.changed) mean /= static_cast<double>(summary.changed);
    // sort_heap with movesMore puts the largest move first.
    std::sort_heap(summary.movers.begin(), summary.movers.end(), movesMore);
    return summary;
}

WhatIfSummary whatIf(const std::string& priceFile, const std::vector<RateChange>& changes,
                     const WhatIfProgress& progress) {
    return whatIf(priceFile, rateAssumptions(priceFile, changes), progress);
}

} // namespace core
