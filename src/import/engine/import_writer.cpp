/*
 * Writes queued part records into the parts table. add passes each built record and its untouched
 * set to m_sorted; flush, after m_sorted.finish, takes them out in m_sorted's order and writes
 * them in transactions bounded by kTransactionBudget, committing each through commit with the
 * running counts. Between transactions readAhead fills a buffer that nextRecord drains before
 * reading m_sorted again, and write chooses which fields addOrUpdate replaces.
 */
#include "import/engine/import_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace import {
namespace {

// Destination n is field n-1 of the parts record.
std::vector<std::size_t> fieldsOf(const FieldSet& destinations) {
    // Destination 0 is not a field, so numbering starts at 1.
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
    // The untouched destinations travel with the record as a 32-bit mask.
    return m_sorted.add(std::move(built), static_cast<std::uint32_t>(untouched.to_ulong()));
}

// Commits whenever the time budget is spent, so that another station never waits
// long for the file; a failed write rolls back its transaction and stops. Between two
// transactions, while the other stations have the file, the records of the next one
// are read (as many as the last one wrote).
store::Status ImportWriter::flush(const WriteProgress& progress) {
    if (store::Status sorted = m_sorted.finish(); !sorted) return sorted;
    store::DataFile& file = m_cat.table().file();
    std::int64_t written = 0;
    // The first batch reads kFirstReadAhead records ahead; later batches read as many as the last
    // one wrote.
    std::size_t lastWritten = kFirstReadAhead;
    for (;;) {
        readAhead(lastWritten);
        if (!m_sorted.status()) return m_sorted.status();
        if (store::Status begun = file.begin(); !begun) return begun;
        const auto started = std::chrono::steady_clock::now();
        ImportCounts pending;
        std::size_t inTransaction = 0;
        bool more = true;
        // The loop ends when the budget is spent (more stays true) or when no record is left (more
        // becomes false).
        while (std::chrono::steady_clock::now() - started < kTransactionBudget &&
               (more = nextRecord())) {
            const store::Status status = write(m_record, m_untouched, pending);
            ++written, ++inTransaction;
            // A failed write rolls back the whole transaction; batches already committed stay.
            if (!status) {
                file.rollback();
                return status;
            }
        }
        if (!m_sorted.status()) {
            file.rollback();
            return m_sorted.status();
        }
        if (store::Status committed = commit(pending); !committed) return committed;
        // At the end the last report's answer is ignored, as nothing is left to stop.
        if (!more) {
            if (progress) progress(written, m_sorted.size());
            return {};
        }
        // Stopping comes after the commit, so every record written so far stays.
        if (progress && !progress(written, m_sorted.size())) {
            m_stopped = true;
            return {};
        }
        // A batch that wrote nothing still reads one ahead next time; at most kMostReadAhead are
        // read.
        lastWritten = std::clamp<std::size_t>(inTransaction, 1, kMostReadAhead);
    }
}

void ImportWriter::readAhead(std::size_t count) {
    // Drops the records already taken; those not yet taken stay in front.
    m_ahead.erase(m_ahead.begin(), m_ahead.begin() + static_cast<std::ptrdiff_t>(m_aheadNext));
    m_aheadNext = 0;
    ReadAhead next;
    while (m_ahead.size() < count && m_sorted.next(next.record, next.untouched))
        m_ahead.push_back(std::move(next));
}

bool ImportWriter::nextRecord() {
    // Once the buffer is spent, records come straight from m_sorted.
    if (m_aheadNext == m_ahead.size()) return m_sorted.next(m_record, m_untouched);
    ReadAhead& next = m_ahead[m_aheadNext++];
    m_record = std::move(next.record);
    m_untouched = next.untouched;
    return true;
}

store::Status ImportWriter::commit(ImportCounts& pending) {
    // The totals are worked out on a copy, and m_counts takes them only once the commit succeeds,
    // so the counts match what the file holds.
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
    // Untouched destinations are taken out of those replaced for this record only: replaced {3, 4,
    // 5} with {4} untouched gives fields 2 and 4.
    if (untouched != 0) m_someFields = fieldsOf(m_replaced & ~FieldSet(untouched));
    const store::Status status =
        m_cat.addOrUpdate(m_codeKey, untouched ? m_someFields : m_replacedFields, added);
    // A failed write counts nothing.
    if (status) ++(added ? pending.added : pending.replaced);
    return status;
}

} // namespace import
