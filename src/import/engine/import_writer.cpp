#include "import/engine/import_writer.h"

#include <chrono>
#include <cstdint>

namespace import {
namespace {

// Destination n is field n-1 of the parts record.
std::vector<std::size_t> fieldsOf(const FieldSet& destinations) {
    std::vector<std::size_t> fields;
    for (std::size_t number = 1; number <= kDestinationCount; ++number)
        if (destinations.test(number)) fields.push_back(number - 1);
    return fields;
}

} // namespace

ImportWriter::ImportWriter(core::OpenedTable<core::CatRecord>& cat, const ImportPlan& plan,
                           const ImportOptions& options)
    : m_cat(cat), m_codeKey(cat.key("K_CODE")) {
    m_replaced = replacedDestinations(plan, options);
    m_replacedFields = fieldsOf(m_replaced);
    cat.table().file().useBulkCache();
}

store::Status ImportWriter::add(core::CatRecord built, const FieldSet& untouched) {
    return m_sorted.add(std::move(built), static_cast<std::uint32_t>(untouched.to_ulong()));
}

// Commits whenever the time budget is spent, so that another station never waits
// long for the file; a failed write rolls back its transaction and stops.
store::Status ImportWriter::flush(const WriteProgress& progress) {
    if (store::Status sorted = m_sorted.finish(); !sorted) return sorted;
    store::DataFile& file = m_cat.table().file();
    if (store::Status begun = file.begin(); !begun) return begun;
    auto started = std::chrono::steady_clock::now();
    ImportCounts pending;
    std::int64_t written = 0;
    core::CatRecord record;
    std::uint32_t untouched = 0;
    while (m_sorted.next(record, untouched)) {
        store::Status status = write(record, untouched, pending);
        ++written;
        if (status && std::chrono::steady_clock::now() - started >= kTransactionBudget) {
            status = commit(pending);
            if (status && progress && !progress(written, m_sorted.size())) {
                m_stopped = true;
                return {};
            }
            if (status) status = file.begin();
            if (!status) return status;
            started = std::chrono::steady_clock::now();
        }
        if (!status) {
            file.rollback();
            return status;
        }
    }
    if (!m_sorted.status()) {
        file.rollback();
        return m_sorted.status();
    }
    store::Status status = commit(pending);
    if (status && progress) progress(written, m_sorted.size());
    return status;
}

store::Status ImportWriter::commit(ImportCounts& pending) {
    ImportCounts total = m_counts;
    total.added += pending.added;
    total.replaced += pending.replaced;
    total.skipped += pending.skipped;
    store::Status status = m_beforeCommit ? m_beforeCommit(total) : store::Status{};
    if (status) status = m_cat.table().file().commit();
    if (!status) {
        m_cat.table().file().rollback();
        return status;
    }
    m_counts = total;
    pending = {};
    return status;
}

store::Status ImportWriter::write(core::CatRecord& built, std::uint32_t untouched,
                                  ImportCounts& pending) {
    if (built.CODE.empty()) {
        ++pending.skipped;
        return {};
    }
    m_cat.record = std::move(built);
    bool added = false;
    if (untouched != 0) m_someFields = fieldsOf(m_replaced & ~FieldSet(untouched));
    const store::Status status =
        m_cat.addOrUpdate(m_codeKey, untouched ? m_someFields : m_replacedFields, added);
    if (status) ++(added ? pending.added : pending.replaced);
    return status;
}

} // namespace import
