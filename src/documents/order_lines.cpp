/*
 * Prices purchase order lines and writes them. partForOrder takes a part's cost ex tax, its tax
 * and the tax rate from the price calculator. newPartsLine and recalculatePartsLine turn these
 * into a line's unit, tax, total, weight and hazard mark. quickOrderPart merges or adds a line in
 * ORL_FILE, and importTaggedLines adds tagged codes there. Small predicates apply the order rules
 * for minimum quantity, no-charge items, and hazardous or heavy goods by air, and
 * stockOrderMinValue reads the no-charge threshold from the program INI file.
 */
#include "documents/order_lines.h"

#include "documents/document_numbers.h"
#include "documents/document_totals.h"
#include "documents/tagged_lines.h"
#include "pricefile/app_paths.h"
#include "pricefile/price_file.h"
#include "pricefile/table_names.h"
#include "pricing/price_calculator.h"
#include "runtime/ini_file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace documents {
namespace {

// The spare field's weight: nine digits after the hazard mark.
constexpr std::size_t kWeightDigits = 9;
// For example, a spare of "H000025000" has the digits 000025000, which is 25000 / 10000 = 2.5 kg.
constexpr double kWeightUnitsPerKg = 10000;
constexpr double kDefaultStockOrderMinValue = 5000;

double lineTotal(const LineRecord& line) {
    // The discount is taken off the unit, times the quantity, in cents: UNIT 10, DISC 15 and QTY 4
    // give 34.00.
    return cents((line.UNIT - line.DISC / 100 * line.UNIT) * line.QTY);
}

// The header as its lines left it.
store::Status storedHeader(core::TableContext& context, OrhRecord& header) {
    core::OpenedTable<OrhRecord> orders(context, core::systemTableName("ORH_FILE"), orhLayout());
    orders.record.DOCNO = header.DOCNO;
    // When DOCNO is not found, `header` is left unchanged and the failed status is returned.
    const store::Status found = orders.get(orders.key("K_DOCNO"));
    if (found) header = orders.record;
    return found;
}

} // namespace

std::optional<OrderedPart> partForOrder(const std::string& priceFile, const std::string& code) {
    core::TableContext context;
    core::PriceFile file(context, priceFile);
    file.CAT.record.CODE = code;
    // An empty code is never looked up.
    if (code.empty() || !file.CAT.get(file.CAT.key("K_CODE"))) return std::nullopt;
    core::PriceCalculator calculator(file);
    const core::PriceGroup prices = calculator.calculate(file.CAT.record);
    return OrderedPart{file.CAT.record, {prices.COST_EX, prices.COST_TAX, calculator.tax().RATE}};
}

LineRecord newPartsLine(const OrderedPart& ordered, bool taxExempt) {
    LineRecord line;
    line.TYPE = kPartsLine;
    line.CODE = ordered.part.CODE;
    // A MIN_ORDER below 1 gives quantity 1.
    line.QTY = ordered.part.MIN_ORDER >= 1 ? ordered.part.MIN_ORDER : 1;
    recalculatePartsLine(line, ordered.part, ordered.prices, taxExempt, std::nullopt);
    return line;
}

OrderSpare orderSpare(const std::string& spare) {
    OrderSpare result;
    result.hazardous = !spare.empty() && spare.front() == 'H';
    // These are characters 2 to 10; a shorter spare gives fewer digits, which are still read when
    // all are digits.
    const std::string digits = spare.size() > 1 ? spare.substr(1, kWeightDigits) : std::string();
    const bool numeric =
        !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                       [](unsigned char c) { return std::isdigit(c) != 0; });
    if (numeric) result.weightKg = std::strtod(digits.c_str(), nullptr) / kWeightUnitsPerKg;
    return result;
}

void recalculatePartsLine(LineRecord& line, const core::CatRecord& part, const LinePrices& prices,
                          bool taxExempt, std::optional<double> typedUnit) {
    line.DESC = part.DESC;
    line.UNIT = prices.costEx;
    // By default the line takes the catalogue cost and its per-unit tax times QTY.
    line.TAX = taxExempt ? 0 : cents(prices.costTax * line.QTY);
    if (typedUnit && *typedUnit > 0) {
        line.UNIT = *typedUnit;
        // A typed unit above 0 takes the tax from the rate: a unit of 20 at rate 10 and QTY 3
        // gives 6.00.
        line.TAX = taxExempt ? 0 : cents(line.UNIT * prices.taxRate / 100 * line.QTY);
    }
    // A no-charge line has its unit and tax zeroed, so its total is 0 as well.
    if (line.NOCHARGE == 1) line.UNIT = line.TAX = 0;
    line.TOTAL = lineTotal(line);
    const OrderSpare spare = orderSpare(part.SPARE);
    // The weight is set only when the spare holds weight digits; otherwise the line's WEIGHT is
    // left as it was.
    if (spare.weightKg) line.WEIGHT = *spare.weightKg * line.QTY;
    line.HAZARDOUS = part.SPARE.substr(0, 1);
}

std::optional<double> raisedToMinimum(double quantity, int minOrder) {
    // For example, minOrder 5 with quantity 3 gives 5; a minOrder of 0 never raises the quantity.
    if (minOrder >= 1 && minOrder > quantity) return static_cast<double>(minOrder);
    return std::nullopt;
}

bool noChargeAllowed(double orderTotal, double lineTotal, double minValue) {
    // For example, an order total of 5200, a line of 300 and a minimum of 5000 leave 4900, so the
    // line is refused.
    return minValue <= orderTotal - lineTotal;
}

double stockOrderMinValue() {
    const std::string value =
        runtime::IniFile(core::appPaths().programIni).get("Main", "StockOrderMinValue", "5000");
    char* end = nullptr;
    const double parsed = std::strtod(value.c_str(), &end);
    // An unparsable value (end stays at the start) or a negative one falls back to 5000.
    return end != value.c_str() && parsed >= 0 ? parsed : kDefaultStockOrderMinValue;
}

bool hazardousByAir(const std::string& deliveryMethod, bool hazardous) {
    return deliveryMethod == "AIR" && hazardous;
}

bool excessWeightByAir(const std::string& deliveryMethod, double weight, double maxWeight) {
    // This is true by air once the weight reaches the maximum; for example, a maximum of 30 with a
    // weight of 30 gives true.
    return deliveryMethod == "AIR" && !(maxWeight > weight);
}

store::Status quickOrderPart(core::TableContext& context, OrhRecord& header, LineRecord line,
                             const LinePrices& prices) {
    core::OpenedTable<LineRecord> lines(context, core::systemTableName("ORL_FILE"), orlLayout());
    const bool taxExempt = !header.TAXEXEMPT.empty();
    lines.record.DOCNO = header.DOCNO;
    // The scan starts at the order's first line by K_D_ID and ends when DOCNO changes or no more
    // records remain.
    lines.setKeyAt(lines.key("K_D_ID"));
    store::Status status;
    while ((status = lines.next()) && lines.record.DOCNO == header.DOCNO) {
        if (lines.record.TYPE != kPartsLine || lines.record.CODE != line.CODE) continue;
        LineRecord& existing = lines.record;
        // The first line with the same code takes the new quantity and weight and the new unit,
        // while its DISC is kept; its tax comes from costTax on the merged quantity.
        existing.QTY += line.QTY;
        existing.WEIGHT += line.WEIGHT;
        existing.UNIT = line.UNIT;
        existing.NOCHARGE = 0;
        existing.TAX = taxExempt ? 0 : cents(prices.costTax * existing.QTY);
        existing.TOTAL = lineTotal(existing);
        status = lines.put();
        return status ? storedHeader(context, header) : status;
    }
    // kNoMoreRecords is the normal end of the scan; any other failure is returned before anything
    // is added.
    if (status.code != store::kNoMoreRecords && !status) return status;
    line.DOCNO = header.DOCNO;
    line.TYPE = kPartsLine;
    // addWithNextId gives the new line its id.
    if (status = addWithNextId(lines, line); !status) return status;
    return storedHeader(context, header);
}

store::Status importTaggedLines(core::TableContext& context, const OrhRecord& header,
                                const std::string& priceFile, const std::vector<std::string>& codes,
                                int& added) {
    const bool taxExempt = !header.TAXEXEMPT.empty();
    return addTaggedLines(
        context, "ORL_FILE", header.DOCNO, priceFile, codes,
        [taxExempt](LineRecord& line, const core::PriceGroup& prices) {
            line.UNIT = prices.COST_EX;
            line.TAX = taxExempt ? 0 : prices.COST_TAX * line.QTY;
        },
        added);
}

} // namespace documents
