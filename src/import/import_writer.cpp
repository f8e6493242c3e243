/*
 * Writes sorted built records into the parts table in time-budgeted transactions, counting adds,
 * replacements and skips. The counts join the running totals only when a commit succeeds, and a
 * hook can act just before each commit.
 */
#include "import/import_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <numeric>

namespace import {

ImportWriter::ImportWriter(core::OpenedTable<core::CatRecord>& cat, const ImportPlan& plan,
                           const ImportOptions& options)
    : m_cat(cat), m_codeKey(cat.key("K_CODE")) {
    // Destination n is field n-1 of the parts record.
    const FieldSet replaced = replacedDestinations(plan, options);
    // replacedDestinations gives bits by destination number from 1, so bit 0 is not read.
    for (int number = 1; number <= kDestinationCount; ++number)
        if (replaced.test(static_cast<std::size_t>(number)))
            m_replacedFields.push_back(static_cast<std::size_t>(number - 1));
    cat.table().file().useBulkCache();
}

store::Status ImportWriter::add(core::CatRecord built) {
    return m_sorted.add(std::move(built));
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
    while (m_sorted.next(record)) {
        store::Status status = write(record, pending);
        ++written;
        // The budget is checked after each write, so a transaction can run one write past 500 ms.
        if (status && std::chrono::steady_clock::now() - started >= kTransactionBudget) {
            status = commit(pending);
            // The progress check runs only after a commit, so stopping keeps every record written
            // and leaves no transaction open.
            if (status && progress && !progress(written, m_sorted.size())) {
                m_stopped = true;
                return {};
            }
            if (status) status = file.begin();
            if (!status) return status;
            started = std::chrono::steady_clock::now();
        }
        // A failed write rolls back only the records written since the last commit.
        if (!status) {
            file.rollback();
            return status;
        }
    }
    // A failure while reading the sorted records also discards the open transaction.
    if (!m_sorted.status()) {
        file.rollback();
        return m_sorted.status();
    }
    store::Status status = commit(pending);
    if (status && progress) progress(written, m_sorted.size());
    return status;
}

store::Status ImportWriter::commit(ImportCounts& pending) {
    // The hook sees the totals as they will stand after this commit; m_counts takes them only once
    // the commit succeeds.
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

store::Status ImportWriter::write(core::CatRecord& built, ImportCounts& pending) {
    if (built.CODE.empty()) {
        ++pending.skipped;
        return {};
    }
    m_cat.record = std::move(built);
    bool added = false;
    const store::Status status = m_cat.addOrUpdate(m_codeKey, m_replacedFields, added);
    // addOrUpdate reports through `added` whether the code was new, which picks the count.
    if (status) ++(added ? pending.added : pending.replaced);
    return status;
}

} // namespace import
