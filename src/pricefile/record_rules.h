#pragma once

#include "pricefile/open_table.h"
#include "store/record_layout.h"

#include <functional>
#include <string>
#include <vector>

namespace core {

// How long a delete or an update waits for other stations.
inline constexpr int kRecordWriteWaitMs = 2000;

enum class WriteResult { Done, Failed, Changed };

// What deleting a record of one table does besides deleting it: the cascade to
// its lines, or the refusal while other records refer to it. Registered once per
// table by the library that declares the table.
struct DeleteRule {
    struct TableRef {
        std::string fullName;
        const store::TableSpec* spec;
    };
    // The tables the rule works on; the delete opens them in its context and its
    // transaction covers their files together with the record's own file.
    std::function<std::vector<TableRef>()> tables;
    // Runs inside the transaction before the record goes. Returns kOk to go on; a
    // failure rolls everything back. `refusedBy` names the file whose records refer
    // to this one (standard message 13) when the rule refuses.
    std::function<store::Status(TableContext& context, const store::Table& record,
                                std::string& refusedBy)>
        apply;
};

void registerDeleteRule(const std::string& tableName, DeleteRule rule);

// Deletes the current record of `table` (named `fullName` in messages) under its
// table's rule, in one transaction waiting at most 2 seconds: Done or Failed,
// after the standard messages 13, 17, 34 or 35.
WriteResult deleteRecord(TableContext& context, store::Table& table, const std::string& fullName);

// Writes the buffer of `table` over its current record, watched: Done; Changed
// when another station changed it (message 38 when the form can recall the
// user's entries, else 15), with the stored record re-read into the buffer and
// watched again; Failed after message 34 or 15.
WriteResult updateRecord(store::Table& table, const std::string& fullName, bool formCanRecall);

// The same for a table with a record struct.
template <class T> WriteResult deleteRecord(TableContext& context, OpenedTable<T>& table) {
    return deleteRecord(context, table.table(), table.name());
}
template <class T> WriteResult updateRecord(OpenedTable<T>& table, bool formCanRecall) {
    table.pushRecord();
    const WriteResult result = updateRecord(table.table(), table.name(), formCanRecall);
    table.pullRecord();
    return result;
}

} // namespace core
