#include "import/import_writer.h"

#include <algorithm>

namespace import {

ImportWriter::ImportWriter(core::OpenedTable<core::CatRecord>& cat, const ImportPlan& plan,
                           const ImportOptions& options)
    : m_cat(cat), m_plan(plan), m_options(options), m_codeKey(cat.key("K_CODE")) {
    m_batch.reserve(kBatchSize);
}

store::Status ImportWriter::add(core::CatRecord built) {
    m_batch.push_back(std::move(built));
    return m_batch.size() >= kBatchSize ? flush() : store::Status{};
}

store::Status ImportWriter::flush() {
    if (m_batch.empty()) return {};
    // Stable: of two lines with one code, the later one is written last, as read.
    std::stable_sort(
        m_batch.begin(), m_batch.end(),
        [](const core::CatRecord& a, const core::CatRecord& b) { return a.CODE < b.CODE; });
    store::DataFile& file = m_cat.table().file();
    if (store::Status begun = file.begin(); !begun) return begun;
    for (auto& built : m_batch)
        write(built);
    m_batch.clear();
    return file.commit();
}

void ImportWriter::write(core::CatRecord& built) {
    if (built.CODE.empty()) {
        ++m_counts.skipped;
        return;
    }
    m_cat.clear();
    m_cat.record.CODE = built.CODE;
    if (m_cat.get(m_codeKey)) {
        m_cat.record = mergeWithExisting(built, m_cat.record, m_plan, m_options);
        if (m_cat.put())
            ++m_counts.replaced;
        else
            ++m_counts.skipped;
        return;
    }
    m_cat.record = std::move(built);
    if (m_cat.add())
        ++m_counts.added;
    else
        ++m_counts.skipped;
}

} // namespace import
