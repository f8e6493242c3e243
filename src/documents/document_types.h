#pragma once

#include "pricefile/open_table.h"
#include "runtime/decimal.h"
#include "store/record_layout.h"

#include <cstdint>
#include <optional>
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

// At start: brings order and estimate lines of the earlier layout to the current
// one, and adds the types "ORDER" and "ESTIMATE" with last number 100 when missing,
// so the first order and the first estimate are number 101.
void ensureDocumentTypes(core::TableContext& context);

// The last number handed out for `type`; nullopt when the type has no row.
std::optional<std::int64_t> lastDocumentNumber(core::TableContext& context,
                                               const std::string& type);

// Sets the last number of `type` by hand (the business details' "Last Order No."),
// on the row re-read held so that a number handed out meanwhile is not lost
// silently: the row takes `number` only while it still holds `expected`;
// otherwise nothing is written and the result is kRecordChanged.
store::Status setLastDocumentNumber(core::TableContext& context, const std::string& type,
                                    std::int64_t expected, std::int64_t number);

} // namespace documents
