#pragma once

#include "pricefile/price_file_tables.h"
#include "store/status.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace core {

// One rate a what-if changes: the sell 1 markup, the discount or the tax rate of a code.
struct RateChange {
    enum class Table { Markup, Discount, Tax };
    Table table = Table::Markup;
    std::string code;
    double rate = 0;
};

// What a what-if takes in place of what the price file holds: code records as they
// would be saved, the whole matrix as it would stand, the settings.
struct WhatIfAssumptions {
    std::vector<MkuRecord> markups;
    std::vector<DisRecord> discounts;
    std::vector<TaxRecord> taxes;
    std::optional<std::vector<MtxRecord>> matrix;
    std::optional<SetRecord> settings;
};

// The rate changes as whole records: each code's record as stored (blank when new)
// with its rate replaced.
WhatIfAssumptions rateAssumptions(const std::string& priceFile,
                                  const std::vector<RateChange>& changes);

// A form's record as the one thing a what-if assumes.
WhatIfAssumptions assuming(const MkuRecord& record);
WhatIfAssumptions assuming(const DisRecord& record);
WhatIfAssumptions assuming(const TaxRecord& record);
WhatIfAssumptions assuming(const SetRecord& record);
WhatIfAssumptions assuming(std::vector<MtxRecord> matrix);

// Every band of the price file's matrix with `band` in place of `replaced` (or added,
// when null), read through an opening of its own.
std::vector<MtxRecord> matrixWith(const std::string& priceFile, const MtxRecord* replaced,
                                  const MtxRecord& band);

// A part whose sell 1 moves.
struct PriceMove {
    std::string code;
    double before = 0, after = 0, percent = 0;
};

// What the changes would do to every part of a price file, each priced twice by the
// one price calculation: as the file stands and with the changes assumed.
struct WhatIfSummary {
    long long parts = 0, changed = 0; // parts, and those of which some sell moves
    // Parts of the markup codes assumed whose cost falls in a matrix band: the band's
    // rate applies to them, not the code's.
    long long inMatrixBands = 0;
    // Per sell 1-6 (including tax): the mean change over the parts that changed, and
    // the largest change (by size, with its sign).
    std::array<double, 6> meanChange{}, largestChange{};
    std::vector<PriceMove> movers; // the parts whose sell 1 moves most, by per cent
    bool cancelled = false;
    store::Status status;
};

inline constexpr std::size_t kWhatIfMovers = 20;

// Called now and then, on the caller's thread, with the parts done and the per cent;
// false cancels.
using WhatIfProgress = std::function<bool(long long parts, int percent)>;
// Prices the parts on two threads, each with its own opening of the file.
WhatIfSummary whatIf(const std::string& priceFile, const WhatIfAssumptions& assumptions,
                     const WhatIfProgress& progress = {});
WhatIfSummary whatIf(const std::string& priceFile, const std::vector<RateChange>& changes,
                     const WhatIfProgress& progress = {});

} // namespace core
