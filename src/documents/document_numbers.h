#pragma once

#include "documents/document_tables.h"
#include "pricefile/open_table.h"
#include "pricefile/record_rules.h"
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

// One identifier step inside a write transaction that the caller holds over the
// table's file: `record` gets the last identifier + 1 (1 in an empty table) and is
// added. No other station can take the number meanwhile, so there is no retry.
// `readFailed` tells a failure to read the last identifier from one of the add.
template <class T>
store::Status addNextId(core::OpenedTable<T>& table, T& record, bool& readFailed) {
    table.setKey(table.key("K_ID"));
    store::Status status = table.previous();
    readFailed = !status && status.code != store::kNoMoreRecords;
    if (readFailed) return status;
    record.ID = status ? table.record.ID + 1 : 1;
    table.record = record;
    return table.add();
}

// The identifier step of every insert form: `record` gets the last identifier + 1
// (1 in an empty table) and is added at once. The last identifier is read inside
// the write transaction of the add (which covers the files the table's write rule
// works on), so stations adding at once queue instead of colliding; a failed add is
// still retried, three tries at a time, asking with message 25 whether to try again.
// A failure when the insert was abandoned, the table could not be read (message
// 35), or the table's rule refused the record (kWriteRefused, not retried, its text
// for the caller to show).
template <class T> store::Status addWithNextId(core::OpenedTable<T>& table, T record) {
    for (;;) {
        store::Status status;
        for (int attempt = 0; attempt < 3; ++attempt) {
            core::RuledTransaction transaction(table.context(), table.name(), table.table());
            if (!(status = transaction.status())) continue;
            bool readFailed = false;
            status = addNextId(table, record, readFailed);
            if (readFailed) {
                core::standardMessage(35, {core::errorItem(status), table.name()});
                return status;
            }
            if (status && (status = transaction.commit())) return status;
            if (status.code == core::kWriteRefused) return status;
        }
        if (core::standardMessage(25, {core::errorItem(status)}) != runtime::Retry) return status;
    }
}

// The lines of an order or estimate (`table` "ORL_FILE" or "ESL_FILE") in K_D_ID order.
store::Status documentLines(core::TableContext& context, const char* table,
                            const runtime::Decimal& docno, std::vector<LineRecord>& lines);

} // namespace documents
