#pragma once

#include "import/import_record.h"
#include "pricefile/open_table.h"
#include "pricefile/price_file_tables.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace import {

struct ImportCounts {
    long long read = 0, added = 0, replaced = 0, skipped = 0;
};

// Writes built records into a price file's parts table in batches: each batch is
// sorted by code (so the writes walk the code key in order) and written in
// transactions of a short time budget; a new code is added, an existing part gets
// the replaced fields in the same step, without being read first. A record without
// a code is skipped; a record that cannot be written stops the import with the
// store's error, and the counts are those of the transactions committed.
class ImportWriter {
public:
    ImportWriter(core::OpenedTable<core::CatRecord>& cat, const ImportPlan& plan,
                 const ImportOptions& options);

    // Queues a record; the batch is written when full.
    store::Status add(core::CatRecord built);
    // Writes what is queued.
    store::Status flush();
    const ImportCounts& counts() const { return m_counts; }
    // Called inside each transaction just before its commit, with the counts the file
    // will hold once it commits; a failure rolls the transaction back.
    void beforeCommit(std::function<store::Status(const ImportCounts&)> hook) {
        m_beforeCommit = std::move(hook);
    }

    static constexpr std::size_t kBatchSize = 100000;
    // Well under the 2 seconds another station may wait for the file.
    static constexpr std::chrono::milliseconds kTransactionBudget{500};

private:
    store::Status writeInTransactions(const std::vector<std::uint32_t>& order);
    store::Status write(core::CatRecord& built, ImportCounts& pending);
    // Commits the open transaction; its counts then join those of the file.
    store::Status commit(ImportCounts& pending);

    core::OpenedTable<core::CatRecord>& m_cat;
    int m_codeKey;
    std::vector<std::size_t> m_replacedFields;
    std::vector<core::CatRecord> m_batch;
    ImportCounts m_counts;
    std::function<store::Status(const ImportCounts&)> m_beforeCommit;
};

} // namespace import
