#pragma once

#include "documents/document_tables.h"
#include "pricefile/open_table.h"
#include "pricefile/price_file_tables.h"

#include <optional>
#include <string>
#include <vector>

namespace documents {

// The part's prices an estimate line takes: sell 1 including tax and the tax in it.
struct EstimatePrices {
    double sell1Inc = 0;
    double sell1Tax = 0;
    double taxRate = 0;
};

struct EstimatedPart {
    core::CatRecord part;
    EstimatePrices prices;
};
// A part of `priceFile` priced for an estimate; nullopt when the code is not there.
std::optional<EstimatedPart> partForEstimate(const std::string& priceFile, const std::string& code);

// An estimate's parts line worked out again, all amounts including tax: the unit is
// `chosenUnit` when at least 0.01, else sell 1; the discount comes off the unit;
// the tax is the part of the net amount the tax rate makes up; total = net x qty;
// tax and total rounded to cents as the line prints them.
void recalculateEstimateLine(LineRecord& line, const core::CatRecord& part,
                             const EstimatePrices& prices, double chosenUnit);

// "Import Taged" of the estimate form: parts at sell 1 including tax.
store::Status importTaggedEstimateLines(core::TableContext& context, const EshRecord& header,
                                        const std::string& priceFile,
                                        const std::vector<std::string>& codes, int& added);

} // namespace documents
