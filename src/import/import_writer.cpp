#include "import/import_writer.h"

#include <algorithm>

namespace import {

ImportWriter::ImportWriter(core::OpenedTable<core::CatRecord>& cat, const ImportPlan& plan,
                           const ImportOptions& options)
    : m_cat(cat), m_codeKey(cat.key("K_CODE")) {
    // Destination n is field n-1 of the parts record.
    const FieldSet replaced = replacedDestinations(plan, options);
    for (int number = 1; number <= kDestinationCount; ++number)
        if (replaced.test(static_cast<std::size_t>(number)))
            m_replacedFields.push_back(static_cast<std::size_t>(number - 1));
    m_batch.reserve(kBatchSize);
    cat.table().file().setBulkCache(true);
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
    m_cat.record = std::move(built);
    bool added = false;
    if (m_cat.addOrUpdate(m_codeKey, m_replacedFields, added))
        ++(added ? m_counts.added : m_counts.replaced);
    else
        ++m_counts.skipped;
}

} // namespace import
