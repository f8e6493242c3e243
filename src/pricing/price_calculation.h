#pragma once

#include "pricefile/price_file_tables.h"
#include "pricing/price_matrix.h"

#include <array>
#include <string>
#include <vector>

namespace core {

// The 23 values worked out for a part, in their order: sells 1-6 including tax,
// sells 1-6 excluding tax, the tax of each sell, cost excluding tax, cost including
// tax, its tax, the discount amount and the markup amount. Index 0 is sell 1.
struct PriceGroup {
    std::array<double, 6> SELL_INC{};
    std::array<double, 6> SELL_EX{};
    std::array<double, 6> SELL_TAX{};
    double COST_EX = 0;
    double COST_INC = 0;
    double COST_TAX = 0;
    double DISC_VALUE = 0;
    double MARKUP_VALUE = 0;
    // The sell 1 markup rate that applied: the markup code's own, or the rate of the
    // matrix band the cost falls in, which decides over the code.
    double appliedMarkupRate = 0;
    bool fromMatrixBand = false;

    std::array<double, 23> values() const;
};

// What the calculation takes from the settings record, read once per opening.
struct PriceSettings {
    int basePrice = 1;                // 1 list, 2 cost
    int roundFactor = 0;              // 0, 1, 5 or 10
    bool recalculateSupplied = false; // DBSETTINGS position 10
    bool useOtherDiscount = false;    // DBSETTINGS position 14

    static PriceSettings from(const SetRecord& settings);
};

// The price calculation: every price the program shows, prints, exports or puts on
// a document comes from here. `matrix` may be null (no bands apply).
PriceGroup calculatePrices(const CatRecord& part, const MkuRecord& markup,
                           const DisRecord& discount, const TaxRecord& tax,
                           const PriceSettings& settings, const PriceMatrix* matrix);

// The fields of a part the calculation reads (its code, prices and the three codes):
// all a pass that only prices parts needs to read.
const std::vector<std::string>& pricedPartFields();

// inc = (rate + 100) / 100 x ex, and its inverse, as every caller converts.
double includingTax(double exclusive, double taxRate);
double excludingTax(double inclusive, double taxRate);

} // namespace core
