#pragma once

#include "core/open_table.h"
#include "core/price_file_tables.h"
#include "import/import_record.h"

#include <vector>

namespace import {

struct ImportCounts {
    long long read = 0, added = 0, replaced = 0, skipped = 0;
};

// Writes built records into a price file's parts table in batches: each batch is
// sorted by code (so lookups and writes walk the key in order) and written in
// one transaction, a part of an existing code replaced, a new one added. A
// record that cannot be written (or has no code) is skipped.
class ImportWriter {
public:
    ImportWriter(core::OpenedTable<core::CatRecord>& cat, const ImportPlan& plan,
                 const ImportOptions& options);

    // Queues a record; the batch is written when full.
    store::Status add(core::CatRecord built);
    // Writes what is queued.
    store::Status flush();
    const ImportCounts& counts() const { return m_counts; }

    static constexpr std::size_t kBatchSize = 4000;

private:
    void write(core::CatRecord& built);

    core::OpenedTable<core::CatRecord>& m_cat;
    const ImportPlan& m_plan;
    const ImportOptions& m_options;
    int m_codeKey;
    std::vector<core::CatRecord> m_batch;
    ImportCounts m_counts;
};

} // namespace import
