/*
 * Walks a supersession chain from one part through each part's SUPER code, recording the code,
 * description and sell 1 of every part found, and renders the chain as text. The generic walker
 * gets parts and prices through two callbacks. The price-file overload binds those callbacks to a
 * K_CODE lookup in the CAT table and to the price calculator. The walk stops on an empty SUPER, a
 * code already passed, a code not found, or kLongestChain links.
 */
#include "catalogue/supersession_chain.h"

#include "pricing/price_calculator.h"

#include <set>

namespace core {

std::string SupersessionChain::describe() const {
    std::string text;
    for (const auto& link : links)
        text += (text.empty() ? "" : " > ") + link.code;
    // The separator appears only after found links, so a missing first part reads "X (not in the
    // price file)".
    const std::string separator = text.empty() ? "" : " > ";
    switch (end) {
    case End::Loop:
        return text + separator + stoppedAt + " (loop)";
    case End::Missing:
        return text + separator + stoppedAt + " (not in the price file)";
    case End::TooLong:
        // TooLong leaves stoppedAt unset, so only the count is named.
        return text + " (chain stopped after " + std::to_string(kLongestChain) + " parts)";
    case End::Current:
        break;
    }
    return text;
}

SupersessionChain followSupersession(const std::string& code, const PartFinder& find,
                                     const SellOne& sell) {
    SupersessionChain chain;
    std::set<std::string> passed;
    for (std::string next = code; !next.empty();) {
        // The repeat check runs before the length check, so a loop closing at exactly
        // kLongestChain links is reported as a loop.
        if (!passed.insert(next).second) {
            chain.end = SupersessionChain::End::Loop;
            chain.stoppedAt = next;
            break;
        }
        // This is checked before the lookup, so links never holds more than kLongestChain entries.
        if (chain.links.size() == kLongestChain) {
            chain.end = SupersessionChain::End::TooLong;
            break;
        }
        const std::optional<CatRecord> part = find(next);
        if (!part) {
            chain.end = SupersessionChain::End::Missing;
            chain.stoppedAt = next;
            break;
        }
        chain.links.push_back({part->CODE, part->DESC, sell(*part)});
        // An empty SUPER ends the loop with end still Current.
        next = part->SUPER;
    }
    return chain;
}

SupersessionChain followSupersession(PriceFile& file, PriceCalculator& prices,
                                     const std::string& code) {
    auto& cat = file.CAT;
    const int byCode = cat.key("K_CODE");
    return followSupersession(
        code,
        [&](const std::string& wanted) -> std::optional<CatRecord> {
            // Clearing first means CODE is the only field set when the keyed get runs.
            cat.clear();
            cat.record.CODE = wanted;
            if (!cat.get(byCode)) return std::nullopt;
            // The optional holds a copy, because the next lookup overwrites cat.record.
            return cat.record;
        },
        [&](const CatRecord& part) { return prices.calculate(part).SELL_INC[0]; });
}

} // namespace core
