#pragma once

#include "import/engine/import_record.h"
#include "import/engine/sorted_records.h"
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

// Writes built records into a price file's parts table. The records are first
// sorted by code, all of them (beyond memory through work files), because the parts
// are stored by code: the writes then walk the file once, page after page, and each
// short transaction touches few pages. A new code is added, an existing part gets the
// replaced fields that change in one write. A record without a
// code is skipped; a record that cannot be written stops the import with the store's
// error, and the counts are those of the transactions committed.
class ImportWriter {
public:
    ImportWriter(core::OpenedTable<core::CatRecord>& cat, const ImportPlan& plan,
                 const ImportOptions& options);

    // Queues a record (a full sort run goes to a work file); an existing part keeps
    // the destinations in `untouched`.
    store::Status add(core::CatRecord built, const FieldSet& untouched = {});
    // Told after each commit how many of the queued records are written; false stops
    // the writing there (what was committed stays).
    using WriteProgress = std::function<bool(std::int64_t written, std::int64_t queued)>;
    // Writes what is queued, in code order.
    store::Status flush(const WriteProgress& progress = {});
    // True when the progress stopped the writing before the end.
    bool stopped() const { return m_stopped; }
    const ImportCounts& counts() const { return m_counts; }
    // Called inside each transaction just before its commit, with the counts the file
    // will hold once it commits; a failure rolls the transaction back.
    void beforeCommit(std::function<store::Status(const ImportCounts&)> hook) {
        m_beforeCommit = std::move(hook);
    }

    // Well under the 2 seconds another station may wait for the file.
    static constexpr std::chrono::milliseconds kTransactionBudget{1000};

    // Records read ahead of the first transaction, and at most of any.
    static constexpr std::size_t kFirstReadAhead = 1000, kMostReadAhead = 50000;

private:
    struct ReadAhead {
        core::CatRecord record;
        std::uint32_t untouched = 0;
    };
    // Reads records of the sort until `count` wait for a transaction.
    void readAhead(std::size_t count);
    // The next record to write into m_record and m_untouched; false when none is left.
    bool nextRecord();
    store::Status write(core::CatRecord& built, std::uint32_t untouched, ImportCounts& pending);
    // Commits the open transaction; its counts then join those of the file.
    store::Status commit(ImportCounts& pending);

    core::OpenedTable<core::CatRecord>& m_cat;
    int m_codeKey;
    FieldSet m_replaced;
    std::vector<std::size_t> m_replacedFields;
    std::vector<std::size_t> m_someFields; // for a record that leaves fields alone
    SortedRecords m_sorted;
    std::vector<ReadAhead> m_ahead;
    std::size_t m_aheadNext = 0;
    core::CatRecord m_record;
    std::uint32_t m_untouched = 0;
    ImportCounts m_counts;
    bool m_stopped = false;
    std::function<store::Status(const ImportCounts&)> m_beforeCommit;
};

} // namespace import
