#pragma once

#include "runtime/decimal.h"
#include "store/record_layout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace documents {

// Order header (ORH-FILE.TPS).
struct OrhRecord {
    std::int32_t ID = 0;
    runtime::Decimal DOCNO;
    std::int32_t DATE = 0;
    std::string DOCTYPE, SUPPID;
    double TAX = 0, DISC = 0, TOTAL = 0;
    std::int32_t STATUS = 0, TRANSMITTED = 0;
    std::string TAXEXEMPT;
    std::int32_t TAXREASON = 0;
    std::string TAXSIGNATURE, BRANCHID, COSTRATE;
    double WEIGHT = 0;
    std::int32_t HAZARDOUS = 0;
    std::string DELIVERYMETHOD, DEL_NAME, DEL_ADD1, DEL_ADD2, DEL_ADD3, DEL_STATE;
    std::int32_t DEL_PCODE = 0;

    bool operator==(const OrhRecord&) const = default;
};

// Order and estimate line (ORL-FILE.TPS, ESL-FILE.TPS). DETAILS holds the text of
// a text line; a parts line uses the part fields instead. NOCHARGE (1) marks a
// "No Charge Item".
struct LineRecord {
    std::int32_t ID = 0;
    runtime::Decimal DOCNO;
    std::int32_t TYPE = 0;
    std::string DETAILS, CODE, DESC;
    double QTY = 0, UNIT = 0, DISC = 0, TAX = 0, WEIGHT = 0;
    std::string HAZARDOUS;
    std::int32_t NOCHARGE = 0;
    double TOTAL = 0;

    bool operator==(const LineRecord&) const = default;
};

inline constexpr std::int32_t kPartsLine = 1;
inline constexpr std::int32_t kTextLine = 2;

// Estimate header (ESH-FILE.TPS).
struct EshRecord {
    std::int32_t ID = 0;
    runtime::Decimal DOCNO;
    std::int32_t DATE = 0;
    std::string DOCTYPE, CUSTID, DESC, ORDERNO;
    double TOTAL_TAX = 0, TOTAL_DISC = 0, DOCTOTAL = 0;
    std::int32_t STATUS = 0, TRANSMITTED = 0;
    std::string BRANCHID, SELLRATE;
    double WEIGHT = 0;
    std::int32_t HAZARDOUS = 0;
    std::string DELIVERYMETHOD, DEL_NAME, DEL_ADD1, DEL_ADD2, DEL_ADD3, DEL_STATE;
    std::int32_t DEL_PCODE = 0;

    bool operator==(const EshRecord&) const = default;
};

// Supplier name and address (NAM-FILE.TPS).
struct NamRecord {
    std::int32_t ID = 0;
    std::string NAME, ADD1, ADD2, CITY, STATE, POSTCODE, PHONE, FAX, OTHER, ACCNO, NOTES;

    bool operator==(const NamRecord&) const = default;
};

// Customer, the "Deliver to" of orders (CUS-FILE.TPS).
struct CusRecord {
    std::int32_t ID = 0;
    std::string NAME, ADD1, ADD2, CITY, STATE, POSTCODE, CONTACT, PHONE, FAX, OTHER, NOTES;

    bool operator==(const CusRecord&) const = default;
};

// A city with its state and post code (PCD-FILE.TPS).
struct PcdRecord {
    std::string CITY, STATE, PCODE;

    bool operator==(const PcdRecord&) const = default;
};

const store::Layout<OrhRecord>& orhLayout();
const store::Layout<LineRecord>& orlLayout();
const store::Layout<EshRecord>& eshLayout();
const store::Layout<LineRecord>& eslLayout();
// The line table of orders ("ORL_FILE") or of estimates ("ESL_FILE").
const store::Layout<LineRecord>& linesLayout(const std::string& table);
const store::Layout<NamRecord>& namLayout();
const store::Layout<CusRecord>& cusLayout();
const store::Layout<PcdRecord>& pcdLayout();

// The tables of the data folder this library declares, for setting a folder up.
std::vector<const store::TableSpec*> documentTableSpecs();

// The order header of the earlier version: ORH:SUPPID a LONG.
const store::TableSpec& earlierOrhSpec();

} // namespace documents
