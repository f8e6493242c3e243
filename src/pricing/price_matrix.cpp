#include "pricing/price_matrix.h"

namespace core {

store::Status PriceMatrix::load(store::RecordTable<MtxRecord>& mtx) {
    m_bands.clear();
    mtx.setKey(mtx.key("K_LOWHIGH"));
    store::Status status;
    while ((status = mtx.next()).ok())
        m_bands.push_back({mtx.record.LOWVALUE.toDouble(), mtx.record.HIGHVALUE.toDouble(),
                           mtx.record.RATE.toDouble()});
    return status.code == store::kNoMoreRecords ? store::Status{} : status;
}

const PriceMatrix::Band* PriceMatrix::bandFor(double costEx) const {
    for (const Band& band : m_bands)
        if (band.low <= costEx && costEx <= band.high) return &band;
    return nullptr;
}

} // namespace core
