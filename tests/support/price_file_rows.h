#pragma once

// Rows most tests start a price file with.

#include "pricefile/price_file.h"

#include <string>

namespace testsupport {

// A part as most tests list it: "PART <code>", listed at 100.
inline core::CatRecord listedPart(const std::string& code) {
    core::CatRecord part;
    part.CODE = code;
    part.DESC = "PART " + code;
    part.LIST = 100;
    return part;
}

// A markup of 30 % and a tax of 10 % on every part; false when either is not stored.
inline bool addUsualRates(core::PriceFile& file) {
    file.MKU.record = core::MkuRecord{};
    file.MKU.record.CODE = "*";
    file.MKU.record.RATE = 30;
    file.TAX.record = core::TaxRecord{"*", 10, 0};
    return file.MKU.add().ok() && file.TAX.add().ok();
}

} // namespace testsupport
