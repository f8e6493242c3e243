/*
 * Holds matrix bands, either from the MTX table read in K_LOWHIGH order or from given records
 * sorted by low and then high. It finds the first band whose inclusive range holds a cost.
 */
#include "pricing/price_matrix.h"

#include <algorithm>

namespace core {
namespace {

PriceMatrix::Band bandOf(const MtxRecord& record) {
    return {record.LOWVALUE.toDouble(), record.HIGHVALUE.toDouble(), record.RATE.toDouble()};
}

} // namespace

store::Status PriceMatrix::load(store::RecordTable<MtxRecord>& mtx) {
    m_bands.clear();
    mtx.setKey(mtx.key("K_LOWHIGH"));
    store::Status status;
    while ((status = mtx.next()).ok())
        m_bands.push_back(bandOf(mtx.record));
    // Reaching the end of the table counts as success. Any other stop is returned, and the bands
    // read so far are kept.
    return status.code == store::kNoMoreRecords ? store::Status{} : status;
}

void PriceMatrix::setRecords(std::vector<MtxRecord> records) {
    m_bands.clear();
    for (const MtxRecord& record : records)
        m_bands.push_back(bandOf(record));
    std::stable_sort(m_bands.begin(), m_bands.end(), [](const Band& a, const Band& b) {
        return a.low != b.low ? a.low < b.low : a.high < b.high;
    });
}

const PriceMatrix::Band* PriceMatrix::bandFor(double costEx) const {
    for (const Band& band : m_bands)
        if (band.low <= costEx && costEx <= band.high) return &band;
    return nullptr;
}

} // namespace core
