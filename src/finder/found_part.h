#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace finder {

// How a part matched the typed text, best first.
enum class Match { ExactCode = 0, CodePrefix = 1, Description = 2 };

// One row of the search over every price file.
struct FoundPart {
    std::string priceFile; // its path
    std::string supplier;  // the price file's name ("SUPPLIER.TPS")
    std::string code, desc, bin;
    double sell1 = 0; // sell 1 including tax, from the price calculation
    double cost = 0;  // cost excluding tax
    double onHand = 0;
    std::optional<double> linkedOnHand; // the linked program's stock, when linked
    std::string supersededBy;           // the part that replaces it in the end, if any
    std::int64_t position = 0;          // where the part lies in its price file
    Match match = Match::Description;
    bool cheapest = false; // the lowest cost of a code that several price files hold
};

} // namespace finder
