#pragma once

#include "pricefile/price_file_tables.h"
#include "store/status.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace import {

// Parts records sorted by code, more of them than memory should hold: each full run
// is sorted and spilled to a temporary file, and the runs are merged as they are
// read back. Of two records with one code, the one added later comes later.
class SortedRecords {
public:
    explicit SortedRecords(std::size_t runSize = kRunSize);
    ~SortedRecords();
    SortedRecords(const SortedRecords&) = delete;
    SortedRecords& operator=(const SortedRecords&) = delete;

    // Adds a record with a mark that travels with it (the fields it leaves alone); a
    // full run is sorted and spilled (a failed write is returned).
    store::Status add(core::CatRecord record, std::uint32_t mark = 0);
    // Ends the adding: sorts the last run and readies the merge.
    store::Status finish();
    // The next record in code order; false at the end or when a spilled run cannot be
    // read back (then status() says why).
    bool next(core::CatRecord& record, std::uint32_t& mark);
    const store::Status& status() const { return m_status; }
    std::int64_t size() const { return m_size; }

    static constexpr std::size_t kRunSize = 100000;

private:
    struct SpilledRun;

    std::vector<std::uint32_t> sortedOrder() const;
    store::Status spill();
    bool advance(std::size_t run);
    core::CatRecord& head(std::size_t run);
    std::uint32_t headMark(std::size_t run) const;
    auto later();

    std::size_t m_runSize;
    std::vector<core::CatRecord> m_memory; // the run being filled, later the last run
    std::vector<std::uint32_t> m_marks;    // of m_memory
    std::vector<std::uint32_t> m_memoryOrder;
    std::size_t m_memoryNext = 0;
    std::vector<std::unique_ptr<SpilledRun>> m_spilled;
    // Indices of the runs with records left, the smallest code on top; the run in
    // memory is index m_spilled.size().
    std::vector<std::size_t> m_heap;
    std::int64_t m_size = 0;
    store::Status m_status;
};

} // namespace import
