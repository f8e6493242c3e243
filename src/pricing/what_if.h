#pragma once

#include "store/status.h"

#include <array>
#include <functional>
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

// A part whose sell 1 moves.
struct PriceMove {
    std::string code;
    double before = 0, after = 0, percent = 0;
};

// What the changes would do to every part of a price file, each priced twice by the
// one price calculation: as the file stands and with the changes assumed.
struct WhatIfSummary {
    long long parts = 0, changed = 0; // parts, and those of which some sell moves
    // Per sell 1-6 (including tax): the mean change over the parts that changed, and
    // the largest change (by size, with its sign).
    std::array<double, 6> meanChange{}, largestChange{};
    std::vector<PriceMove> movers; // the parts whose sell 1 moves most, by per cent
    bool cancelled = false;
    store::Status status;
};

inline constexpr std::size_t kWhatIfMovers = 20;

// Called now and then with the parts done and the per cent; false cancels.
using WhatIfProgress = std::function<bool(long long parts, int percent)>;
WhatIfSummary whatIf(const std::string& priceFile, const std::vector<RateChange>& changes,
                     const WhatIfProgress& progress = {});

} // namespace core
