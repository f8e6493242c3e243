/*
 * Dry-runs an import: each source record is read and built as the import would build it, its code
 * is looked up in the parts table, and it is counted as added, replaced with changes or replaced
 * unchanged, without writing. For codes already in the table, comparePrices feeds PriceStatistics
 * (zero counts per price destination and after/before ratios) and the bounded list of largest
 * changes. After reading, warn turns those statistics into warnings about a likely wrong map or
 * misread prices. Codes that would be added are remembered, so a later repeat of one counts as
 * replaced.
 */
#include "import/engine/import_preview.h"

#include "import/engine/price_text.h"
#include "import/engine/unread_prices.h"
#include "pricefile/price_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>
#include <utility>

namespace import {
namespace {

// Price destinations run from 3 to 10; arrays indexed by destination number are sized kLastPrice +
// 1, and slots 0 to 2 stay unused.
constexpr int kFirstPrice = 3, kLastPrice = 10;

// How often each mapped price column reads as zero, and how the changed prices moved.
struct PriceStatistics {
    std::array<long long, kLastPrice + 1> zero{};
    // One after/before ratio per changed price that is positive on both sides; warn reorders this
    // vector.
    std::vector<double> ratios;
};

// Keeps `largest` sorted by absolute percent, largest first, and at most kLargestChangesShown
// long; upper_bound puts a tie after the entries already there, so the earlier record keeps its
// place. Example: with 20 entries ending at 3%, a -2% change is dropped at once, while a -4%
// change is inserted and the last entry popped.
void keepLargest(std::vector<PriceChange>& largest, PriceChange change) {
    const auto larger = [](const PriceChange& a, const PriceChange& b) {
        return std::abs(a.percent) > std::abs(b.percent);
    };
    if (largest.size() == kLargestChangesShown && !larger(change, largest.back())) return;
    largest.insert(std::upper_bound(largest.begin(), largest.end(), change, larger),
                   std::move(change));
    if (largest.size() > kLargestChangesShown) largest.pop_back();
}

// Compares a built record with the stored part over the fields the import replaces.
bool comparePrices(const core::CatRecord& stored, const core::CatRecord& built,
                   const FieldSet& replaced, ImportPreview& preview, PriceStatistics& statistics) {
    // Any differing replaced destination marks the part changed, price or not; only price
    // destinations feed the statistics.
    bool changed = false;
    for (int number = 1; number <= kDestinationCount; ++number) {
        if (!replaced.test(static_cast<std::size_t>(number)) ||
            sameInDestination(stored, built, number))
            continue;
        changed = true;
        if (!isPriceDestination(number)) continue;
        const double before = priceIn(stored, number), after = priceIn(built, number);
        // A zero or negative price on either side still counts as a change but gives no ratio or
        // percent, so nothing divides by zero. Example: 10 to 12 gives ratio 1.2 and percent 20.
        if (before <= 0 || after <= 0) continue;
        statistics.ratios.push_back(after / before);
        keepLargest(preview.largest,
                    {stored.CODE, number, before, after, (after - before) / before * 100});
    }
    return changed;
}

// Row number - 1 of the map is taken as the row of destination `number`. A mapped price column
// warns when more than half the records read it as zero: 1000 records with 600 zeros gives "60%".
void warn(const ImportMap& map, long long records, PriceStatistics& statistics,
          ImportPreview& preview) {
    for (int number = kFirstPrice; number <= kLastPrice; ++number) {
        const auto zero = statistics.zero[static_cast<std::size_t>(number)];
        const bool mapped = map.destinations[static_cast<std::size_t>(number - 1)].DESTFSEQ > 0;
        if (mapped && records > 0 && zero * 2 > records)
            preview.warnings.push_back(destinationName(number) + " is zero or unreadable in " +
                                       std::to_string(zero * 100 / records) +
                                       "% of the records: is the right field mapped to it?");
    }
    auto& ratios = statistics.ratios;
    // Fewer than three ratios are too few for a median to mean anything.
    if (ratios.size() < 3) return;
    // nth_element puts the middle value in place (the upper middle for an even count) without
    // sorting the rest.
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 2),
                     ratios.end());
    const double median = ratios[ratios.size() / 2];
    // A median between 0.2 and 5 is taken as an ordinary price movement; a median of 100, as from
    // cents read as dollars, goes on.
    if (median < 5 && median > 0.2) return;
    const auto alike = std::count_if(ratios.begin(), ratios.end(), [median](double ratio) {
        return std::abs(ratio / median - 1) < 0.05;
    });
    // Warns when at least 60% of the ratios lie within 5% of the median: 6 of 10 gives 30 >= 30.
    if (alike * 5 >= static_cast<long>(ratios.size()) * 3) {
        char factor[32];
        std::snprintf(factor, sizeof factor, "%.3g", median);
        preview.warnings.push_back(std::string("most changed prices move by the same factor (x") +
                                   factor +
                                   "): prices read in cents as dollars, a shifted field or a "
                                   "wrong map?");
    }
}

} // namespace

// Mirrors the reading loop of runImport, so the counts match what the import would print; the CAT
// table is opened only to look codes up.
store::Status previewImport(const std::string& priceFile, RecordSource& source,
                            const ImportMap& map, const ImportOptions& options,
                            ImportPreview& preview, const ProgressCallback& progress) {
    core::TableContext context;
    core::OpenedTable<core::CatRecord> cat(context, core::setPriceFileNames(priceFile).CAT,
                                           core::catLayout());
    const ImportPlan plan(map);
    const FieldSet replaced = replacedDestinations(plan, options);
    PriceStatistics statistics;
    std::unordered_set<std::string> added;
    std::vector<std::string> fields;
    UnreadPrices unread;
    long long sourceRecord = 0;
    // maxRecords is tested before the next read, and a skipped first record is not counted toward
    // it.
    while ((options.maxRecords <= 0 || preview.counts.read < options.maxRecords) &&
           source.next(fields)) {
        // sourceRecord counts every record, the skipped first one included, so that the numbers
        // UnreadPrices reports follow the source.
        if (++sourceRecord == 1 && options.skipFirst) continue;
        ++preview.counts.read;
        unread.check(fields, plan, sourceRecord);
        // Here the percent is the whole source fraction, as no writing phase follows; a false
        // return leaves partial counts and an empty status.
        if (progress && preview.counts.read % kProgressEvery == 0 &&
            !progress({preview.counts.read, static_cast<int>(source.fraction() * 100)})) {
            preview.cancelled = true;
            return {};
        }
        const core::CatRecord built = buildRecord(fields, plan, options);
        // Zeros are counted for every record read, those skipped below included, matching
        // counts.read, which warn divides by.
        for (int number = kFirstPrice; number <= kLastPrice; ++number)
            statistics.zero[static_cast<std::size_t>(number)] += priceIn(built, number) == 0;
        if (built.CODE.empty()) {
            ++preview.counts.skipped;
            continue;
        }
        // A code this preview would already add is counted as replaced and unchanged, with nothing
        // stored to compare it with.
        if (added.count(built.CODE)) {
            ++preview.counts.replaced;
            ++preview.unchanged;
            continue;
        }
        // Clearing first keeps fields from the previous lookup out; only CODE is needed by the
        // K_CODE lookup.
        cat.clear();
        cat.record.CODE = built.CODE;
        const store::Status found = cat.get(cat.key("K_CODE"));
        // Any failure other than not-found ends the preview with that status.
        if (!found && found.code != store::kRecordNotFound) return found;
        if (!found) {
            added.insert(built.CODE);
            ++preview.counts.added;
            continue;
        }
        ++preview.counts.replaced;
        // The replaced count covers both outcomes; changed and unchanged split it.
        ++(comparePrices(cat.record, built, replaced, preview, statistics) ? preview.changed
                                                                           : preview.unchanged);
    }
    warn(map, preview.counts.read, statistics, preview);
    for (std::string warning : {source.warning(), unread.warning()})
        if (!warning.empty()) preview.warnings.push_back(std::move(warning));
    return {};
}

} // namespace import
