#pragma once

#include "documents/document_tables.h"
#include "pricefile/open_table.h"
#include "pricefile/price_file_tables.h"

#include <optional>
#include <string>
#include <vector>

namespace documents {

// What a part's spare field tells an order: "H" first for a hazardous part, then
// (characters 2-10, when all digits) its unpacked weight in ten-thousandths of a kg.
struct OrderSpare {
    bool hazardous = false;
    std::optional<double> weightKg;
};
OrderSpare orderSpare(const std::string& spare);

// The part's prices an order line takes: its cost ex tax, the tax on it, its tax rate.
struct LinePrices {
    double costEx = 0;
    double costTax = 0;
    double taxRate = 0;
};

// A part of price file `priceFile` as an order line takes it: the record and its
// prices; nullopt when the code is not there.
struct OrderedPart {
    core::CatRecord part;
    LinePrices prices;
};
std::optional<OrderedPart> partForOrder(const std::string& priceFile, const std::string& code);

// A new parts line for `ordered`: its minimum order quantity (else 1), priced.
LineRecord newPartsLine(const OrderedPart& ordered, bool taxExempt);

// A parts line worked out again from its part: description, unit (the cost ex tax,
// or the unit the user typed when above 0), tax (none on a tax-exempt order),
// nothing for a no-charge item, total = (unit - disc % of unit) x qty, tax and total
// rounded to cents as the line prints them, weight and hazard from the spare field.
void recalculatePartsLine(LineRecord& line, const core::CatRecord& part, const LinePrices& prices,
                          bool taxExempt, std::optional<double> typedUnit);

// The quantity a part with minimum order quantity `minOrder` must have; nullopt when
// `quantity` is enough (the caller warns when it is raised).
std::optional<double> raisedToMinimum(double quantity, int minOrder);

// Whether a line may be made a "No Charge Item": the order without the line must
// still reach `minValue` (StockOrderMinValue).
bool noChargeAllowed(double orderTotal, double lineTotal, double minValue);
// StockOrderMinValue of the program INI file, 5000 when not set.
double stockOrderMinValue();

// Hazardous goods may not go by air: true when the order must not be finalised or sent.
bool hazardousByAir(const std::string& deliveryMethod, bool hazardous);
// An order by air as heavy as the nominated maximum or more: true when the excess
// weight window must ask.
bool excessWeightByAir(const std::string& deliveryMethod, double weight, double maxWeight);

// Quick ordering: `line` goes into the open order `header`; a parts line of the same
// code there takes it over (quantity and weight added, the new unit, no-charge
// cleared, tax and total worked out again), otherwise the line is added; the header
// follows its lines in the same transaction and `header` is read back as stored.
store::Status quickOrderPart(core::TableContext& context, OrhRecord& header, LineRecord line,
                             const LinePrices& prices);

// "Import Taged": one parts line per code of `codes`, in that order, for each part
// the price file holds: quantity 1 at the part's cost ex tax, its tax (none on a
// tax-exempt order), no discount, no weight or hazard mark; the header follows each
// line. Stops at the first line that cannot be added; `added` counts the lines written.
store::Status importTaggedLines(core::TableContext& context, const OrhRecord& header,
                                const std::string& priceFile, const std::vector<std::string>& codes,
                                int& added);

} // namespace documents
