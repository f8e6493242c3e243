/*
 * Keeps per-table registries of delete rules, write rules and record checks, and runs deletes and
 * rewrites so that the write and its table's rules share one store transaction. A write gathers
 * the record's own file and the file of each table its rules name, opened in the caller's
 * TableContext. It frames one transaction over all of them, writes, runs the write rule with the
 * stored and the written record, then commits. Any failure rolls back and re-reads the stored
 * record into the table's buffer. One mutex guards all three registries, and deleteRecord and
 * updateRecord report through standard messages and a WriteResult.
 */
#include "pricefile/record_rules.h"

#include "pricefile/standard_message.h"
#include "pricefile/table_names.h"
#include "runtime/messages.h"

#include <map>
#include <mutex>
#include <optional>

namespace core {
namespace {

// Shared by the three registries; held only for an insert or a find, never while a rule or check
// runs.
std::mutex g_rulesLock;
// A function-local static is built on its first call, so a registration made from another file's
// static initializer finds the map already constructed; keys are table spec names, as every lookup
// passes table.spec().name.
std::map<std::string, DeleteRule>& rules() {
    static std::map<std::string, DeleteRule> registered;
    return registered;
}
std::map<std::string, WriteRule>& writeRules() {
    static std::map<std::string, WriteRule> registered;
    return registered;
}

std::map<std::string, RecordCheck>& checks() {
    static std::map<std::string, RecordCheck> registered;
    return registered;
}

// Returns a pointer into the map, which is still used after the lock is released; std::map does
// not move an element when other keys are inserted. Null when the table has no entry.
template <class Rule>
const Rule* registeredRule(const std::map<std::string, Rule>& registered,
                           const std::string& tableName) {
    std::lock_guard lock(g_rulesLock);
    const auto found = registered.find(tableName);
    return found == registered.end() ? nullptr : &found->second;
}

const DeleteRule* ruleFor(const std::string& tableName) {
    return registeredRule(rules(), tableName);
}
const WriteRule* writeRuleFor(const std::string& tableName) {
    return registeredRule(writeRules(), tableName);
}

// The record as stored, read in the write's transaction before the write: what the
// rule compares the written record with. Nothing when it is gone (the write says so).
std::optional<store::Row> storedRecord(TableContext& context, const std::string& fullName,
                                       store::Table& table) {
    // A second handle on the same file reads the record at the buffer's position, so what comes
    // back is the stored record rather than the buffer with the user's edits; a failed reget
    // leaves the optional empty.
    store::Table reader(context.open(fullName, table.spec()), table.spec());
    std::optional<store::Row> stored;
    if (reader.reget(table.position())) stored = reader.record();
    context.close(fullName);
    return stored;
}

store::Status applyWriteRule(TableContext& context, const WriteRule* rule,
                             const std::optional<store::Row>& before,
                             const std::optional<store::Row>& after) {
    // No rule, or a rule without apply, lets the write stand: the default status is what the
    // callers treat as going on. Each optional becomes a pointer that is null for the side that
    // does not exist.
    if (!rule || !rule->apply) return {};
    return rule->apply(context, before ? &*before : nullptr, after ? &*after : nullptr);
}

} // namespace

// Registering again for the same table replaces the earlier rule.
void registerDeleteRule(const std::string& tableName, DeleteRule rule) {
    std::lock_guard lock(g_rulesLock);
    rules()[tableName] = std::move(rule);
}

void registerWriteRule(const std::string& tableName, WriteRule rule) {
    std::lock_guard lock(g_rulesLock);
    writeRules()[tableName] = std::move(rule);
}

bool hasWriteRule(const std::string& tableName) {
    return writeRuleFor(tableName) != nullptr;
}

// The record's own file comes first, then the file of each table the write rule names; a table
// equal to fullName is skipped so its file is not listed twice. Only the tables opened here are
// remembered, for the destructor to close, and the transaction is framed once over the full list.
RuledTransaction::RuledTransaction(TableContext& context, const std::string& fullName,
                                   store::Table& table, int waitMs)
    : m_context(context) {
    std::vector<store::DataFile*> files = {&table.file()};
    if (const WriteRule* rule = writeRuleFor(table.spec().name); rule && rule->tables) {
        for (const auto& ref : rule->tables()) {
            if (ref.fullName == fullName) continue;
            files.push_back(context.open(ref.fullName, *ref.spec).get());
            m_opened.push_back(ref.fullName);
        }
    }
    m_transaction = std::make_unique<store::Transaction>(files, waitMs);
}

// The transaction goes first, rolling back if it was not committed, while its files are still
// open; the rule tables are closed only after that.
RuledTransaction::~RuledTransaction() {
    m_transaction.reset();
    for (const auto& name : m_opened)
        m_context.close(name);
}

void registerRecordCheck(const std::string& tableName, RecordCheck check) {
    std::lock_guard lock(g_rulesLock);
    checks()[tableName] = std::move(check);
}

// Checks the table's buffer, not the stored record; a table without a registered check yields
// nothing.
std::optional<Refusal> refusalOf(const store::Table& table) {
    const RecordCheck* check = registeredRule(checks(), table.spec().name);
    return check ? (*check)(table.record()) : std::nullopt;
}

void showRefusal(const Refusal& refusal) {
    runtime::showMessage(
        {refusal.title, refusal.text, runtime::Ok, runtime::Ok, runtime::Icon::Warning});
}

// The title is the table part of fullName, and the text is the status text that the rule filled
// in.
void showRefusal(const store::Status& refused, const std::string& fullName) {
    runtime::showMessage({splitTableName(fullName).table, refused.text, runtime::Ok, runtime::Ok,
                          runtime::Icon::Warning});
}

// A table without a write rule is written straight through, with no transaction framed here. For a
// rewrite both sides are read; an Add reads no stored record, so the rule sees before as null; an
// Erase takes no buffer copy, so after is null.
store::Status writeUnderRule(TableContext& context, const std::string& fullName,
                             store::Table& table, RuledWrite kind,
                             const std::function<store::Status()>& write) {
    const WriteRule* rule = writeRuleFor(table.spec().name);
    if (!rule) return write();
    // Framed before storedRecord reads, so the stored record is read while this writer holds the
    // files.
    RuledTransaction transaction(context, fullName, table);
    if (!transaction.status()) return transaction.status();
    const store::Position position = table.position();
    std::optional<store::Row> before, after;
    if (kind != RuledWrite::Add) before = storedRecord(context, fullName, table);
    if (kind != RuledWrite::Erase) after = table.record();
    store::Status status = write();
    // Kept apart from status, which the rule's or the commit's result overwrites; only a write
    // that happened needs the buffer restored after a rollback.
    const bool written = status.ok();
    if (status) status = applyWriteRule(context, rule, before, after);
    if (status) status = transaction.commit();
    if (status) return status;
    transaction.rollback();
    // The rewrite or delete is undone: the table takes the stored record back.
    if (written && kind != RuledWrite::Add) table.reget(position);
    return status;
}

namespace {

// After the transaction is framed, the record is re-read at its remembered position, so the delete
// rule and the erase work on the stored record inside the locks. Order: the delete rule (which may
// refuse), the erase, the write rule with the erased record as before and nothing as after, then
// the commit.
WriteResult deleteInTransaction(TableContext& context, store::Table& table,
                                const std::string& fullName, const DeleteRule* rule,
                                const std::vector<store::DataFile*>& files) {
    const store::Position position = table.position();
    store::Transaction transaction(files, kRecordWriteWaitMs);
    if (!transaction.status()) {
        standardMessage(34, {errorItem(transaction.status()), splitTableName(fullName).table});
        return WriteResult::Failed;
    }
    if (const store::Status reread = table.reget(position); !reread) {
        standardMessage(35, {errorItem(reread), tableLabel(fullName)});
        return WriteResult::Failed;
    }
    if (rule && rule->apply) {
        std::string refusedBy;
        const store::Status applied = rule->apply(context, table, refusedBy);
        // A named refusal wins over the returned status: message 13 is shown even when apply also
        // failed.
        if (!refusedBy.empty()) {
            standardMessage(13, {refusedBy});
            return WriteResult::Failed;
        }
        if (!applied) {
            standardMessage(17, {errorItem(applied), tableLabel(fullName)});
            return WriteResult::Failed;
        }
    }
    const std::optional<store::Row> before = table.record();
    store::Status status = table.erase();
    const bool erased = status.ok();
    if (status) status = applyWriteRule(context, writeRuleFor(table.spec().name), before, {});
    if (status) status = transaction.commit();
    if (!status && erased) {
        // The record is back: it stays the table's current one.
        transaction.rollback();
        table.reget(position);
    }
    // A write rule's refusal shows its own text and counts as Refused rather than Failed.
    if (status.code == kWriteRefused) {
        showRefusal(status, fullName);
        return WriteResult::Refused;
    }
    if (!status) {
        standardMessage(17, {errorItem(status), tableLabel(fullName)});
        return WriteResult::Failed;
    }
    return WriteResult::Done;
}

} // namespace

// Files named by the delete rule and by the write rule all join the transaction; each one opened
// here is closed again after the delete, whatever its result.
WriteResult deleteRecord(TableContext& context, store::Table& table, const std::string& fullName) {
    const DeleteRule* rule = ruleFor(table.spec().name);
    std::vector<store::DataFile*> files = {&table.file()};
    std::vector<std::string> opened;
    const auto openAll = [&](const std::vector<RuleTable>& tables) {
        for (const auto& ref : tables) {
            files.push_back(context.open(ref.fullName, *ref.spec).get());
            opened.push_back(ref.fullName);
        }
    };
    if (rule && rule->tables) openAll(rule->tables());
    if (const WriteRule* writeRule = writeRuleFor(table.spec().name);
        writeRule && writeRule->tables)
        openAll(writeRule->tables());
    const WriteResult result = deleteInTransaction(context, table, fullName, rule, files);
    for (const auto& name : opened)
        context.close(name);
    return result;
}

WriteResult updateRecord(TableContext& context, store::Table& table, const std::string& fullName,
                         bool formCanRecall) {
    // The table check runs before any transaction is framed, so Invalid means nothing was written
    // or locked.
    if (const auto refusal = refusalOf(table)) {
        showRefusal(*refusal);
        return WriteResult::Invalid;
    }
    const WriteRule* rule = writeRuleFor(table.spec().name);
    RuledTransaction transaction(context, fullName, table, kRecordWriteWaitMs);
    if (!transaction.status()) {
        standardMessage(34, {errorItem(transaction.status()), splitTableName(fullName).table});
        return WriteResult::Failed;
    }
    const store::Position position = table.position();
    std::optional<store::Row> before, after;
    if (rule) {
        before = storedRecord(context, fullName, table);
        after = table.record();
    }
    // Watched before the put; a put that finds the record changed by another station fails with
    // store::kChangedByOtherStation, handled below.
    table.watch();
    store::Status status = table.put();
    const bool written = status.ok();
    if (status) status = applyWriteRule(context, rule, before, after);
    if (status) status = transaction.commit();
    if (status) return WriteResult::Done;
    transaction.rollback();
    // A rewrite undone with the rule's failure: the table takes the stored revision back.
    if (written) table.reget(position);
    if (status.code == kWriteRefused) {
        showRefusal(status, fullName);
        // The restored buffer is watched again for the user's next save.
        table.watch();
        return WriteResult::Refused;
    }
    // The stored revision is read into the buffer and watched, so the form shows the other
    // station's changes; message 38 is used when the form can recall the user's entries, otherwise
    // the first text of 15.
    if (status.code == store::kChangedByOtherStation) {
        if (formCanRecall)
            standardMessage(38);
        else
            standardMessage(15);
        table.reget(position);
        table.watch();
        return WriteResult::Changed;
    }
    // Reported as Duplicate only when the store names the key; an unnamed duplicate falls through
    // to the general failure.
    if (status.code == store::kDuplicateKey && !status.keyName.empty()) {
        standardMessage(24, {status.keyName});
        return WriteResult::Duplicate;
    }
    // Every other failure uses the second text of 15, quoting the error and the table label.
    standardMessage(15, {errorItem(status), tableLabel(fullName)}, MessageVariant::Second);
    return WriteResult::Failed;
}

} // namespace core
