/*
 * Prices catalogue parts for estimate lines, with all amounts including tax. partForEstimate looks
 * a code up in a price file and takes sell 1, the tax in it and the tax rate from the price
 * calculator. recalculateEstimateLine works a line out again from those prices.
 * importTaggedEstimateLines hands tagged codes to addTaggedLines for ESL_FILE.
 */
#include "documents/estimate_lines.h"

#include "documents/document_totals.h"
#include "documents/tagged_lines.h"
#include "pricefile/price_file.h"
#include "pricing/price_calculator.h"

namespace documents {
namespace {

// A typed unit price below a cent is no price: the catalogue's is taken instead.
constexpr double kSmallestChosenUnit = 0.01;

} // namespace

std::optional<EstimatedPart> partForEstimate(const std::string& priceFile,
                                             const std::string& code) {
    core::TableContext context;
    core::PriceFile file(context, priceFile);
    file.CAT.record.CODE = code;
    // An empty code is never looked up; a code the catalogue lacks gives nullopt as well.
    if (code.empty() || !file.CAT.get(file.CAT.key("K_CODE"))) return std::nullopt;
    core::PriceCalculator calculator(file);
    const core::PriceGroup prices = calculator.calculate(file.CAT.record);
    return EstimatedPart{file.CAT.record,
                         {prices.SELL_INC[0], prices.SELL_TAX[0], calculator.tax().RATE}};
}

void recalculateEstimateLine(LineRecord& line, const core::CatRecord& part,
                             const EstimatePrices& prices, double chosenUnit) {
    // For example, a chosen 0.005 falls below 0.01, so a sell 1 of 22.00 is taken; a chosen 19.50
    // is kept.
    line.UNIT = chosenUnit >= kSmallestChosenUnit ? chosenUnit : prices.sell1Inc;
    const double net = line.UNIT - line.DISC / 100 * line.UNIT;
    // The net amount includes tax, so its ex-tax part is net x 100 / (100 + rate): a net of 110 at
    // rate 10 gives 100, leaving 10 tax per unit.
    const double netExTax = net * 100 / (100 + prices.taxRate);
    line.TAX = cents((net - netExTax) * line.QTY);
    line.TOTAL = cents(net * line.QTY);
    // The hazard mark is the spare field's first character, or none when that field is empty.
    line.HAZARDOUS = part.SPARE.empty() ? std::string() : part.SPARE.substr(0, 1);
}

store::Status importTaggedEstimateLines(core::TableContext& context, const EshRecord& header,
                                        const std::string& priceFile,
                                        const std::vector<std::string>& codes, int& added) {
    return addTaggedLines(
        context, "ESL_FILE", header.DOCNO, priceFile, codes,
        [](LineRecord& line, const core::PriceGroup& prices) {
            line.UNIT = prices.SELL_INC[0];
            line.TAX = prices.SELL_TAX[0] * line.QTY;
        },
        added);
}

} // namespace documents
