#pragma once

#include "pricefile/price_file_tables.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace core {

class PriceFile;
class PriceCalculator;

// One part of a supersession chain as the counter sees it.
struct SupersessionLink {
    std::string code, desc;
    double sell1 = 0; // sell 1 including tax
};

// The parts from one part to the part that replaces it in the end: each part's
// SUPER names the next. A chain that comes back to a part it passed, or names a part
// the price file lacks, stops there and says so.
struct SupersessionChain {
    enum class End { Current, Loop, Missing, TooLong };
    std::vector<SupersessionLink> links; // the part asked for first; empty when it is missing
    End end = End::Current;
    std::string stoppedAt; // the code that closes the loop or is missing

    bool superseded() const { return links.size() > 1; }
    // The last part found: the one to sell or order.
    const SupersessionLink& current() const { return links.back(); }
    // "A > B > C", with " > A (loop)" or " > D (not in the price file)" at a stop.
    std::string describe() const;
};

// Chains longer than this are stopped: no real supersession runs so far.
inline constexpr std::size_t kLongestChain = 100;

using PartFinder = std::function<std::optional<CatRecord>(const std::string& code)>;
using SellOne = std::function<double(const CatRecord&)>;
SupersessionChain followSupersession(const std::string& code, const PartFinder& find,
                                     const SellOne& sell);
// The chain in a price file, sell 1 from the one price calculation.
SupersessionChain followSupersession(PriceFile& file, PriceCalculator& prices,
                                     const std::string& code);

} // namespace core
