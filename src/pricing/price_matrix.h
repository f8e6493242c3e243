#pragma once

#include "pricefile/price_file_tables.h"
#include "store/record_layout.h"

#include <vector>

namespace core {

// The price matrix of a price file held in memory: its cost bands in ascending
// order of low and high value, loaded once when a window or job opens the file.
class PriceMatrix {
public:
    struct Band {
        double low;
        double high;
        double rate;
    };

    // Reads every band of `mtx`; returns the store's status.
    store::Status load(store::RecordTable<MtxRecord>& mtx);
    // The bands of these records, put in the order the file keeps them (a what-if's
    // matrix as it would stand).
    void setRecords(std::vector<MtxRecord> records);
    // Bands given in ascending order (tests and callers that hold them already).
    void setBands(std::vector<Band> bands) { m_bands = std::move(bands); }
    // The first band with low <= cost <= high, or null.
    const Band* bandFor(double costEx) const;
    const std::vector<Band>& bands() const { return m_bands; }

private:
    std::vector<Band> m_bands;
};

} // namespace core
