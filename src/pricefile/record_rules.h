#pragma once

#include "pricefile/open_table.h"
#include "store/record_layout.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {

// How long a delete or an update waits for other stations.
inline constexpr int kRecordWriteWaitMs = 2000;

// Duplicate: the record would give a unique key a value another record holds
// (standard message 24 names the key); trying again cannot help.
// Invalid: the record breaks its table's check (the user was told why and can mend
// the entry).
enum class WriteResult { Done, Failed, Changed, Refused, Duplicate, Invalid };

// The code of a write a table's rule refuses; its text is the message to show.
inline constexpr int kWriteRefused = 120;

// A table a rule works on besides the record's own: opened in the writer's context,
// its file joins the write's transaction.
struct RuleTable {
    std::string fullName;
    const store::TableSpec* spec;
};

// What deleting a record of one table does besides deleting it: the cascade to
// its lines, or the refusal while other records refer to it. Registered once per
// table by the library that declares the table.
struct DeleteRule {
    using TableRef = RuleTable;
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

// What every add, rewrite or delete of a record of one table does besides the write
// itself, in the same transaction: a document's header follows its lines. Every
// write through an OpenedTable, the update step and the delete step runs it.
struct WriteRule {
    std::function<std::vector<RuleTable>()> tables;
    // Runs after the write: `before` is the record as it was stored (null for an
    // add), `after` as written (null for a delete). A failure undoes the write;
    // kWriteRefused refuses it, its text saying why.
    std::function<store::Status(TableContext& context, const store::Row* before,
                                const store::Row* after)>
        apply;
};

void registerWriteRule(const std::string& tableName, WriteRule rule);

// Why a record is not one its table may hold, as the user is told it.
struct Refusal {
    std::string title;
    std::string text;
};
// What a record the user enters must be (a band's high value above its low value):
// nothing when it may be stored. The forms refuse to store a record that breaks its
// table's check; records a form adds as a place holder before the user fills them
// in, and the imports' records, are not checked.
using RecordCheck = std::function<std::optional<Refusal>(const store::Row& record)>;
void registerRecordCheck(const std::string& tableName, RecordCheck check);

// The same, declared on the record struct of the table's layout.
template <class T>
void registerRecordCheck(const store::Layout<T>& layout,
                         std::function<std::optional<Refusal>(const T&)> check) {
    registerRecordCheck(layout.spec().name, [&layout, check](const store::Row& row) {
        T record{};
        layout.fromRow(row, record);
        return check(record);
    });
}

// Why the buffer of `table` breaks its table's check; nothing when it may be stored.
std::optional<Refusal> refusalOf(const store::Table& table);

// A write transaction over the file of table `fullName` and the files its write rule
// works on, locked in the one order every writer uses: a writer that reads before it
// writes (the next identifier) begins it first. Rolls back unless committed.
class RuledTransaction {
public:
    RuledTransaction(TableContext& context, const std::string& fullName, store::Table& table,
                     int waitMs = store::kDefaultWaitMs);
    ~RuledTransaction();
    RuledTransaction(const RuledTransaction&) = delete;
    RuledTransaction& operator=(const RuledTransaction&) = delete;

    const store::Status& status() const { return m_transaction->status(); }
    store::Status commit() { return m_transaction->commit(); }
    void rollback() { m_transaction->rollback(); }

private:
    TableContext& m_context;
    std::vector<std::string> m_opened;
    std::unique_ptr<store::Transaction> m_transaction;
};

// The refusal of a table's rule shown to the user (its text, titled by the table).
void showRefusal(const store::Status& refused, const std::string& fullName);
// The refusal of a table's check shown to the user.
void showRefusal(const Refusal& refusal);

// Deletes the current record of `table` (named `fullName` in messages) under its
// table's rules, in one transaction waiting at most 2 seconds: Done or Failed,
// after the standard messages 13, 17, 34 or 35; Refused after the write rule's
// message.
WriteResult deleteRecord(TableContext& context, store::Table& table, const std::string& fullName);

// Writes the buffer of `table` over its current record, watched, under its write
// rule: Done; Changed when another station changed it (message 38 when the form
// can recall the user's entries, else 15), with the stored record re-read into the
// buffer and watched again; Failed after message 34 or 15; Refused after the write
// rule's message; Invalid, nothing written, after the table check's message.
WriteResult updateRecord(TableContext& context, store::Table& table, const std::string& fullName,
                         bool formCanRecall);

// The same for a table with a record struct.
template <class T> WriteResult deleteRecord(TableContext& context, OpenedTable<T>& table) {
    return deleteRecord(context, table.table(), table.name());
}
template <class T> WriteResult updateRecord(OpenedTable<T>& table, bool formCanRecall) {
    table.pushRecord();
    const WriteResult result =
        updateRecord(table.context(), table.table(), table.name(), formCanRecall);
    table.pullRecord();
    return result;
}

} // namespace core
