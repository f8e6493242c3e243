#pragma once

#include "core/open_table.h"
#include "runtime/decimal.h"
#include "store/record_layout.h"

#include <string>

namespace documents {

// A document type with the last number handed out for it (DTF-FILE.TPS).
struct DtfRecord {
    std::string DOCTYPE;
    runtime::Decimal DOCNO;
};

const store::Layout<DtfRecord>& dtfLayout();

inline constexpr const char* kOrderType = "ORDER";
inline constexpr const char* kEstimateType = "ESTIMATE";

// At start: adds the types "ORDER" and "ESTIMATE" with last number 100 when missing,
// so the first order and the first estimate are number 101.
void ensureDocumentTypes(core::TableContext& context);

} // namespace documents
