#pragma once

#include "documents/document_tables.h"
#include "pricefile/open_table.h"
#include "pricefile/standard_message.h"

#include <cstdint>
#include <string>
#include <vector>

namespace documents {

// The next number of document type `type` ("ORDER", "ESTIMATE"), recorded as the
// type's last: the row is read, raised past every number a header already has, and
// written back in one write transaction, so stations asking at once queue for it.
// 0 after "Error Reading DocType File" when the row cannot be read or written.
std::int64_t nextDocumentNumber(core::TableContext& context, const std::string& type);

// Gives `number` back when the new document that took it is cancelled: only while
// it is still the type's last number (no other was handed out since). True when
// given back.
bool returnDocumentNumber(core::TableContext& context, const std::string& type,
                          std::int64_t number);

// The identifier step of every insert form: `record` gets the last identifier + 1
// (1 in an empty table) and is added at once. The last identifier is read inside
// the write transaction of the add, so stations adding at once queue instead of
// colliding; a failed add is still retried, three tries at a time, asking with
// message 25 whether to try again. False when the insert was abandoned or the table
// could not be read (message 35).
template <class T> bool addWithNextId(core::OpenedTable<T>& table, T record) {
    const int byId = table.key("K_ID");
    store::DataFile& file = table.table().file();
    for (;;) {
        store::Status status;
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!(status = file.begin())) continue;
            table.setKey(byId);
            status = table.previous();
            if (!status && status.code != store::kNoMoreRecords) {
                file.rollback();
                core::standardMessage(35, {core::errorItem(status), table.name()});
                return false;
            }
            record.ID = status ? table.record.ID + 1 : 1;
            table.record = record;
            if ((status = table.add()) && (status = file.commit())) return true;
            file.rollback();
        }
        if (core::standardMessage(25, {core::errorItem(status)}) != runtime::Retry) return false;
    }
}

// The lines of an order or estimate (`table` "ORL_FILE" or "ESL_FILE") in K_D_ID order.
store::Status documentLines(core::TableContext& context, const char* table,
                            const runtime::Decimal& docno, std::vector<LineRecord>& lines);

// The order's totals from its lines: weight, tax, total (sub-total + tax) and the
// hazard flag set into `header`; returns the sub-total (ex tax). A read error is
// returned as the status and leaves `header` as it was.
store::Status recalculateOrderTotals(core::TableContext& context, OrhRecord& header,
                                     double& subTotal);
// The same over an estimate's lines: tax, discounts and total, weight and hazard 0.
store::Status recalculateEstimateTotals(core::TableContext& context, EshRecord& header,
                                        double& subTotal);

} // namespace documents
