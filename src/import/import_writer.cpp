#include "import/import_writer.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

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
    cat.table().file().useBulkCache();
}

store::Status ImportWriter::add(core::CatRecord built) {
    m_batch.push_back(std::move(built));
    return m_batch.size() >= kBatchSize ? flush() : store::Status{};
}

store::Status ImportWriter::flush() {
    if (m_batch.empty()) return {};
    // The order, not the records, is sorted: they are large. Stable: of two lines
    // with one code, the later one is written last, as read.
    std::vector<std::uint32_t> order(m_batch.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
        return m_batch[a].CODE < m_batch[b].CODE;
    });
    store::DataFile& file = m_cat.table().file();
    if (store::Status begun = file.begin(); !begun) return begun;
    for (const std::uint32_t index : order)
        write(m_batch[index]);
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
