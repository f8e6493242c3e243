#pragma once

#include "documents/document_tables.h"
#include "pricefile/open_table.h"
#include "store/record_layout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace catlink {

// A pick list that became an order (PCK_FILE in ORH-FILE.TPS, beside the orders):
// what lets a request run again without making the order twice.
struct PckRecord {
    std::string PICKLIST; // the pick list's identifier as the request gives it
    std::string DIGEST;   // of the pick list's whole text: an identifier used again
                          // for another pick list still makes its own order
    std::int32_t ORDERID = 0;
    runtime::Decimal DOCNO;
    std::int32_t DATE = 0;
};
const store::Layout<PckRecord>& pckLayout();

// A pick list as read from a request: its order's header (without number and
// identifier) and lines (without document number and identifiers).
struct PickList {
    std::string id;
    std::string text; // its lines, for the digest
    documents::OrhRecord header;
    std::vector<documents::LineRecord> lines;
};

// What became of a pick list.
struct PickListOutcome {
    enum Kind { Made, MadeBefore, Failed } kind = Failed;
    std::int64_t docno = 0; // of the order made now or before
    std::string why;        // when failed
};

// Makes the pick list an order, whole: number, header, lines (the header's totals
// following them) and the pick list's record in one transaction, or nothing at all.
// A pick list already made into an order (the same identifier and text) is not made
// again. Waits at most `waitMs` for another station holding the order files.
PickListOutcome storePickList(core::TableContext& context, PickList& pickList,
                              int waitMs = store::kDefaultWaitMs);

} // namespace catlink
