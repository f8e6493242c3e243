/*
 * Groups an export's per-part writes into timed transactions over the linked files. The caller
 * calls beginPart before each part's writes and endPart after it, and endPart commits once the
 * open transaction has run for the budget. Each part's counts gather in pending() and reach the
 * run's counts only when commit succeeds.
 */
#include "linked/export_batches.h"

#include <algorithm>
#include <chrono>

namespace linked {
namespace {

// A transaction ends when it has taken this long, so that the linked program and
// other stations never wait long for the files.
constexpr auto kTransactionBudget = std::chrono::milliseconds(500);

// Adds the written counts of a committed batch to the run's; the run counts `read` itself.
void addWritten(ExportCounts& counts, const ExportCounts& batch) {
    counts.added += batch.added;
    counts.updated += batch.updated;
    counts.unchanged += batch.unchanged;
    counts.skipped += batch.skipped;
}

} // namespace

ExportBatches::ExportBatches(std::vector<store::DataFile*> files, long long total,
                             const ExportProgress& progress, ExportCounts& counts)
    : m_files(std::move(files)), m_total(std::max(total, 1LL)), m_progress(progress),
      m_counts(counts) {
    for (store::DataFile* file : m_files)
        file->useBulkCache();
}

ExportBatches::~ExportBatches() = default;

store::Status ExportBatches::beginPart() {
    // An open transaction carries on across parts, so m_started marks when the batch began, not
    // when the part began.
    if (m_transaction) return {};
    auto transaction = std::make_unique<store::Transaction>(m_files);
    const store::Status status = transaction->status();
    // When the transaction cannot start it is dropped, and endPart then commits nothing for this
    // part.
    if (status) m_transaction = std::move(transaction);
    m_started = std::chrono::steady_clock::now();
    return status;
}

store::Status ExportBatches::endPart(const std::string& part, bool& stop) {
    ++m_done;
    ++m_inBatch;
    store::Status status;
    const bool spent =
        m_transaction && std::chrono::steady_clock::now() - m_started >= kTransactionBudget;
    if (spent) status = commit();
    // With total 400, done 3 gives 300 / 400 = 0 percent and done 4 gives 1.
    const int percent = static_cast<int>(std::min(100LL, m_done * 100 / m_total));
    if (percent != m_percent || spent) {
        m_percent = percent;
        // stop is written only when a report is made; otherwise it keeps the caller's value.
        stop = m_progress && !m_progress(m_done, percent, part);
    }
    return status;
}

store::Status ExportBatches::commit() {
    store::Status status;
    if (m_transaction) status = m_transaction->commit();
    // The transaction is released even after a failed commit, so the next beginPart opens a fresh
    // one.
    m_transaction.reset();
    if (status) {
        addWritten(m_counts, m_pending);
    } else {
        status.text += " (the last " + std::to_string(m_inBatch) +
                       " parts were not written; the linked files keep what was written "
                       "before them)";
    }
    m_pending = {};
    m_inBatch = 0;
    return status;
}

std::string openProblem(const std::string& path, const store::Status& status) {
    return "Unable to open " + path + ": " + status.text;
}

} // namespace linked
