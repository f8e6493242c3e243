/*
 * Counts the price-mapped source texts that do not read as numbers, over all records checked, and
 * words the total as one warning.
 */
#include "import/engine/unread_prices.h"

#include "import/engine/destination_fields.h"
#include "import/engine/price_text.h"

#include <algorithm>

namespace import {

void UnreadPrices::check(const std::vector<std::string>& sourceTexts, const ImportPlan& plan,
                         long long record) {
    // destinationOf is indexed by source number from 1, while text n sits at n-1: with 3 texts and
    // 10 entries, sources 1 to 3 are checked.
    const std::size_t last = std::min(sourceTexts.size() + 1, plan.destinationOf.size());
    for (std::size_t source = 1; source < last; ++source) {
        if (!isPriceDestination(plan.destinationOf[source]) ||
            readsAsPrice(sourceTexts[source - 1]))
            continue;
        if (m_count++ == 0) m_firstRecord = record;
    }
}

std::string UnreadPrices::warning() const {
    if (m_count == 0) return {};
    return std::to_string(m_count) +
           (m_count == 1 ? " value mapped onto a price is not a number"
                         : " values mapped onto prices are not numbers") +
           " and " + (m_count == 1 ? "was" : "were") + " read as 0 (the first is in record " +
           std::to_string(m_firstRecord) + ")";
}

} // namespace import
