/*
 * Works out a part's prices from its own values, its markup, discount and tax records, the
 * settings and an optional matrix. Cost and sell 1 excluding tax come first. Sells 2-6 are kept as
 * supplied or derived by each markup FROM rule; then tax is split out and the sells are rounded.
 * values() flattens a result into the fixed 23-slot order.
 */
#include "pricing/price_calculation.h"

#include "pricefile/option_flags.h"
#include "pricing/price_rounding.h"

namespace core {
namespace {

// Prices below one cent count as not supplied, so a zero COST or SELL is derived instead.
constexpr double kNotSupplied = 0.01;

// Sell n (2-6) excluding tax: as supplied, or derived by the markup's FROM rule.
double derivedSell(int from, double rate, double supplied, double sell1Ex, double list,
                   double costEx) {
    // With rate 10: FROM 1 gives 90% of sell 1 ex tax, FROM 2 gives 90% of list, and FROM 3 gives
    // cost ex tax times 1.10. Any other FROM keeps the supplied price.
    switch (from) {
    case 1:
        return (100 - rate) / 100 * sell1Ex;
    case 2:
        return (100 - rate) / 100 * list;
    case 3:
        return (rate / 100 + 1) * costEx;
    default:
        return supplied;
    }
}

} // namespace

std::array<double, 23> PriceGroup::values() const {
    std::array<double, 23> all{};
    for (std::size_t i = 0; i < 6; ++i) {
        all[i] = SELL_INC[i];
        all[6 + i] = SELL_EX[i];
        all[12 + i] = SELL_TAX[i];
    }
    all[18] = COST_EX;
    all[19] = COST_INC;
    all[20] = COST_TAX;
    all[21] = DISC_VALUE;
    all[22] = MARKUP_VALUE;
    return all;
}

PriceSettings PriceSettings::from(const SetRecord& settings) {
    PriceSettings result;
    // A base price of 0 is treated as 1, list.
    result.basePrice = settings.BASEPRICE == 0 ? 1 : settings.BASEPRICE;
    result.roundFactor = settings.ROUNDFACTOR;
    result.recalculateSupplied = flagAt(settings.DBSETTINGS, 10) == 1;
    result.useOtherDiscount = flagAt(settings.DBSETTINGS, 14) == 1;
    return result;
}

double includingTax(double exclusive, double taxRate) {
    return (taxRate + 100) / 100 * exclusive;
}

double excludingTax(double inclusive, double taxRate) {
    return inclusive / (taxRate + 100) * 100;
}

PriceGroup calculatePrices(const CatRecord& part, const MkuRecord& markup,
                           const DisRecord& discount, const TaxRecord& tax,
                           const PriceSettings& settings, const PriceMatrix* matrix) {
    PriceGroup p;
    const double taxRate = tax.RATE;
    p.DISC_VALUE =
        part.LIST * (settings.useOtherDiscount ? discount.OTHERRATE : discount.RATE) / 100;
    // A cost of 0.01 or more is used as given. Otherwise cost is list less discount, e.g. list 100
    // at rate 20 gives 80.
    p.COST_EX = part.COST >= kNotSupplied ? part.COST : part.LIST - p.DISC_VALUE;
    double base = settings.basePrice == 2 ? p.COST_EX : part.LIST;
    p.MARKUP_VALUE = markup.RATE / 100 * base;
    p.appliedMarkupRate = markup.RATE;
    // A matching band replaces the code's rate and marks up from cost, whatever basePrice says.
    if (const PriceMatrix::Band* band = matrix ? matrix->bandFor(p.COST_EX) : nullptr) {
        base = p.COST_EX;
        p.MARKUP_VALUE = p.COST_EX * band->rate / 100;
        p.appliedMarkupRate = band->rate;
        p.fromMatrixBand = true;
    }
    const bool recalculate = settings.recalculateSupplied;
    // With recalculation on or no supplied sell, sell 1 ex tax is base plus markup, e.g. cost 80
    // at 25% gives 100. Otherwise the supplied sell is taken as tax-inclusive.
    p.SELL_EX[0] = recalculate || part.SELL < kNotSupplied ? base + p.MARKUP_VALUE
                                                           : excludingTax(part.SELL, taxRate);
    p.COST_INC = includingTax(p.COST_EX, taxRate);
    p.SELL_INC[0] = includingTax(p.SELL_EX[0], taxRate);
    p.COST_TAX = p.COST_INC - p.COST_EX;

    const double supplied[6] = {part.SELL,  part.SELL2, part.SELL3,
                                part.SELL4, part.SELL5, part.SELL6};
    const int from[6] = {markup.SELL1FROM, markup.SELL2FROM, markup.SELL3FROM,
                         markup.SELL4FROM, markup.SELL5FROM, markup.SELL6FROM};
    const double rates[6] = {markup.RATE,      markup.SELL2RATE, markup.SELL3RATE,
                             markup.SELL4RATE, markup.SELL5RATE, markup.SELL6RATE};
    for (std::size_t n = 1; n < 6; ++n) {
        p.SELL_EX[n] = excludingTax(supplied[n], taxRate);
        if (recalculate || supplied[n] < kNotSupplied)
            p.SELL_EX[n] =
                derivedSell(from[n], rates[n], p.SELL_EX[n], p.SELL_EX[0], part.LIST, p.COST_EX);
        p.SELL_INC[n] = includingTax(p.SELL_EX[n], taxRate);
    }
    // Tax is split out before rounding, so SELL_TAX is the tax on the unrounded price.
    for (std::size_t n = 0; n < 6; ++n) {
        p.SELL_TAX[n] = p.SELL_INC[n] - p.SELL_EX[n];
        p.SELL_INC[n] = roundPrice(p.SELL_INC[n], settings.roundFactor);
        p.SELL_EX[n] = roundPrice(p.SELL_EX[n], settings.roundFactor);
    }
    return p;
}

const std::vector<std::string>& pricedPartFields() {
    static const std::vector<std::string> fields{"CODE",  "LIST",      "COST",     "SELL",
                                                 "SELL2", "SELL3",     "SELL4",    "SELL5",
                                                 "SELL6", "DISC_CODE", "TAX_CODE", "MARKUP_CODE"};
    return fields;
}

} // namespace core
