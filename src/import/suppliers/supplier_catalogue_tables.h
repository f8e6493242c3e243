#pragma once

#include "runtime/decimal.h"
#include "store/record_layout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace import {

// The tables of the catalogues other programs keep, as pricedex reads them. The
// Quilex stock catalogue is a data file holding QLXCT_FILE and its discount table
// QLXDIS_FILE; an OMC Partbook file holds its own CAT_FILE, DIS_FILE and TAX_FILE.

struct QlxctRecord {
    std::string CODE, DESC_S, DESC_ALL; // the description is DESC_S (15) then DESC_ALL (20)
    double LIST = 0, SELL = 0, COST = 0;
    std::string DIS_CODE, TAX_CODE, MARKUP, SUPER, STATUS, MOVEMENT;
    std::int32_t MIN_ORDR = 0;
    std::string CLASS, SPARE, BARCODE, NOTES;

    bool operator==(const QlxctRecord&) const = default;
};

struct QlxdisRecord {
    std::string CODE;
    double TAX_VALUE = 0, DISC_VALUE = 0, DISC_SPCL = 0, MARKUP = 0;

    bool operator==(const QlxdisRecord&) const = default;
};

struct PbkcRecord {
    std::string CODE, DESC;
    double LIST = 0, SELL = 0, COST = 0;
    std::string DIS_CODE, TAX_CODE, MARKUP, SUPER, STATUS, MOVEMENT;
    std::int32_t MIN_ORDER = 0;
    std::string CLASS, SPARE, BARCODE, BIN;
    runtime::Decimal ONHAND;
    std::string NOTES;

    bool operator==(const PbkcRecord&) const = default;
};

// A Partbook discount code: its discount, special discount and markup rates.
struct PbkdRecord {
    std::string CODE;
    double RATE = 0, OTHERRATE = 0, MARKUP = 0;

    bool operator==(const PbkdRecord&) const = default;
};

struct PbktRecord {
    std::string CODE;
    double RATE = 0;

    bool operator==(const PbktRecord&) const = default;
};

const store::Layout<QlxctRecord>& qlxctLayout();
const store::Layout<QlxdisRecord>& qlxdisLayout();
const store::Layout<PbkcRecord>& pbkcLayout();
const store::Layout<PbkdRecord>& pbkdLayout();
const store::Layout<PbktRecord>& pbktLayout();

// The tables of each kind of file, in the order they are created.
std::vector<const store::TableSpec*> quilexTableSpecs();
std::vector<const store::TableSpec*> partbookTableSpecs();

} // namespace import
