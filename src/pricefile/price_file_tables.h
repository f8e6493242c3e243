#pragma once

#include "runtime/decimal.h"
#include "store/record_layout.h"

#include <cstdint>
#include <string>

namespace core {

// The six tables of a price file. Record members carry the field names, so code
// reads CAT.CODE; the layouts below are their one declaration.

struct CatRecord {
    std::string CODE, DESC;
    double SELL = 0, SELL2 = 0, SELL3 = 0, SELL4 = 0, SELL5 = 0, SELL6 = 0;
    double LIST = 0, COST = 0;
    std::string DISC_CODE, TAX_CODE, MARKUP_CODE, SUPER, STATUS, MOVEMENT;
    std::int32_t MIN_ORDER = 0;
    std::string CLASS_CODE, SPARE, BARCODE, BIN;
    runtime::Decimal ON_HAND;
    std::string NOTES;

    bool operator==(const CatRecord&) const = default;
};

struct DisRecord {
    std::string CODE;
    double RATE = 0, OTHERRATE = 0;

    bool operator==(const DisRecord&) const = default;
};

struct TaxRecord {
    std::string CODE;
    double RATE = 0, OTHERRATE = 0;

    bool operator==(const TaxRecord&) const = default;
};

struct MkuRecord {
    std::string CODE;
    double RATE = 0, SELL2RATE = 0, SELL3RATE = 0, SELL4RATE = 0, SELL5RATE = 0, SELL6RATE = 0;
    std::int32_t SELL1FROM = 0, SELL2FROM = 0, SELL3FROM = 0, SELL4FROM = 0, SELL5FROM = 0,
                 SELL6FROM = 0;

    bool operator==(const MkuRecord&) const = default;
};

struct MtxRecord {
    runtime::Decimal LOWVALUE, HIGHVALUE, RATE, SELL2RATE, SELL3RATE;

    bool operator==(const MtxRecord&) const = default;
};

struct SetRecord {
    std::int32_t BASEPRICE = 0, ROUNDFACTOR = 0;
    std::string VF1, VF2, VF3, VF4, VF5, VF6, VF7, VF8, VF9, VF10;
    std::string DBSETTINGS, PREFSUPP;
    std::int32_t PREFIX_LEN = 0, SUFFIX_LEN = 0;

    bool operator==(const SetRecord&) const = default;
};

const store::Layout<CatRecord>& catLayout();
const store::Layout<DisRecord>& disLayout();
const store::Layout<TaxRecord>& taxLayout();
const store::Layout<MkuRecord>& mkuLayout();
const store::Layout<MtxRecord>& mtxLayout();
const store::Layout<SetRecord>& setLayout();

// The six table declarations of a price file, in the order they are created.
std::vector<const store::TableSpec*> priceFileSpecs();

} // namespace core
