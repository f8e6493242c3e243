#include "pricefile/record_rules.h"

#include "pricefile/standard_message.h"
#include "pricefile/table_names.h"

#include <map>
#include <mutex>

namespace core {
namespace {

std::mutex g_rulesLock;
std::map<std::string, DeleteRule>& rules() {
    static std::map<std::string, DeleteRule> registered;
    return registered;
}

const DeleteRule* ruleFor(const std::string& tableName) {
    std::lock_guard lock(g_rulesLock);
    const auto found = rules().find(tableName);
    return found == rules().end() ? nullptr : &found->second;
}

} // namespace

void registerDeleteRule(const std::string& tableName, DeleteRule rule) {
    std::lock_guard lock(g_rulesLock);
    rules()[tableName] = std::move(rule);
}

namespace {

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
        if (!refusedBy.empty()) {
            standardMessage(13, {refusedBy});
            return WriteResult::Failed;
        }
        if (!applied) {
            standardMessage(17, {errorItem(applied), tableLabel(fullName)});
            return WriteResult::Failed;
        }
    }
    store::Status status = table.erase();
    if (status) status = transaction.commit();
    if (!status) {
        standardMessage(17, {errorItem(status), tableLabel(fullName)});
        return WriteResult::Failed;
    }
    return WriteResult::Done;
}

} // namespace

WriteResult deleteRecord(TableContext& context, store::Table& table, const std::string& fullName) {
    const DeleteRule* rule = ruleFor(table.spec().name);
    std::vector<store::DataFile*> files = {&table.file()};
    std::vector<std::string> opened;
    if (rule && rule->tables) {
        for (const auto& ref : rule->tables()) {
            files.push_back(context.open(ref.fullName, *ref.spec).get());
            opened.push_back(ref.fullName);
        }
    }
    const WriteResult result = deleteInTransaction(context, table, fullName, rule, files);
    for (const auto& name : opened)
        context.close(name);
    return result;
}

WriteResult updateRecord(store::Table& table, const std::string& fullName, bool formCanRecall) {
    store::Transaction transaction({&table.file()}, kRecordWriteWaitMs);
    if (!transaction.status()) {
        standardMessage(34, {errorItem(transaction.status()), splitTableName(fullName).table});
        return WriteResult::Failed;
    }
    const store::Position position = table.position();
    table.watch();
    store::Status status = table.put();
    if (status) status = transaction.commit();
    if (status) return WriteResult::Done;
    transaction.rollback();
    if (status.code == store::kChangedByOtherStation) {
        if (formCanRecall)
            standardMessage(38);
        else
            standardMessage(15);
        table.reget(position);
        table.watch();
        return WriteResult::Changed;
    }
    standardMessage(15, {errorItem(status), tableLabel(fullName)}, MessageVariant::Second);
    return WriteResult::Failed;
}

} // namespace core
