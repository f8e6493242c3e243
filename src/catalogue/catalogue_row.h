#pragma once

#include "pricefile/price_file_tables.h"
#include "pricing/price_calculation.h"
#include "store/table.h"

#include <string>

namespace core {

// One row of the catalogue list: the part, its computed prices and the code
// records the calculation used (a blank code shows as "*").
struct CatalogueRow {
    CatRecord part;
    PriceGroup prices;
    std::string discountCode, taxCode, markupCode;
    double discountRate = 0, otherDiscountRate = 0, taxRate = 0, markupRate = 0;
    store::Position position = 0;
    bool tagged = false;

    bool hazardous() const { return !part.SPARE.empty() && part.SPARE[0] == 'H'; }
    bool hasNotes() const { return !part.NOTES.empty(); }
};

} // namespace core
