#include "import/engine/sorted_records.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace import {
namespace {

enum Tag : unsigned char { kInteger, kReal, kText };

// A spilled text is a field of a parts record: no more than its memo's width, in bytes.
constexpr std::uint32_t kLongestText = 4 * 5000;

store::Status writeFailure() {
    return store::makeStatus(store::kFileSystemError,
                             std::string("cannot write the sort's work file: ") +
                                 std::strerror(errno));
}

bool writeValue(std::FILE* file, const store::Value& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        const Tag tag = kInteger;
        return std::fwrite(&tag, 1, 1, file) == 1 && std::fwrite(integer, 8, 1, file) == 1;
    }
    if (const auto* real = std::get_if<double>(&value)) {
        const Tag tag = kReal;
        return std::fwrite(&tag, 1, 1, file) == 1 && std::fwrite(real, 8, 1, file) == 1;
    }
    const std::string& text = std::get<std::string>(value);
    const Tag tag = kText;
    const auto length = static_cast<std::uint32_t>(text.size());
    return std::fwrite(&tag, 1, 1, file) == 1 && std::fwrite(&length, 4, 1, file) == 1 &&
           std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

bool readValue(std::FILE* file, store::Value& value) {
    Tag tag;
    if (std::fread(&tag, 1, 1, file) != 1) return false;
    switch (tag) {
    case kInteger: {
        std::int64_t integer;
        if (std::fread(&integer, 8, 1, file) != 1) return false;
        value = integer;
        return true;
    }
    case kReal: {
        double real;
        if (std::fread(&real, 8, 1, file) != 1) return false;
        value = real;
        return true;
    }
    case kText: {
        std::uint32_t length;
        if (std::fread(&length, 4, 1, file) != 1 || length > kLongestText) return false;
        std::string text(length, '\0');
        if (std::fread(text.data(), 1, length, file) != length) return false;
        value = std::move(text);
        return true;
    }
    }
    return false;
}

} // namespace

struct SortedRecords::SpilledRun {
    std::FILE* file = nullptr;
    std::int64_t left = 0;
    core::CatRecord current;
    std::uint32_t mark = 0;
    store::Row row;

    ~SpilledRun() {
        if (file) std::fclose(file);
    }
};

SortedRecords::SortedRecords(std::size_t runSize) : m_runSize(std::max<std::size_t>(runSize, 1)) {
    m_memory.reserve(m_runSize);
}

SortedRecords::~SortedRecords() = default;

store::Status SortedRecords::add(core::CatRecord record, std::uint32_t mark) {
    m_memory.push_back(std::move(record));
    m_marks.push_back(mark);
    ++m_size;
    return m_memory.size() >= m_runSize ? spill() : store::Status{};
}

// The order, not the records, is sorted: they are large. Stable: of two records
// with one code, the later one stays later.
std::vector<std::uint32_t> SortedRecords::sortedOrder() const {
    std::vector<std::uint32_t> order(m_memory.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
        return m_memory[a].CODE < m_memory[b].CODE;
    });
    return order;
}

store::Status SortedRecords::spill() {
    auto run = std::make_unique<SpilledRun>();
    run->file = std::tmpfile();
    if (!run->file) return writeFailure();
    store::Row row;
    for (const std::uint32_t index : sortedOrder()) {
        core::catLayout().toRow(m_memory[index], row);
        if (!writeValue(run->file, std::int64_t{m_marks[index]})) return writeFailure();
        for (const auto& value : row)
            if (!writeValue(run->file, value)) return writeFailure();
    }
    if (std::fflush(run->file) != 0) return writeFailure();
    std::rewind(run->file);
    run->left = static_cast<std::int64_t>(m_memory.size());
    m_spilled.push_back(std::move(run));
    m_memory.clear();
    m_marks.clear();
    return {};
}

core::CatRecord& SortedRecords::head(std::size_t run) {
    return run < m_spilled.size() ? m_spilled[run]->current : m_memory[m_memoryOrder[m_memoryNext]];
}

std::uint32_t SortedRecords::headMark(std::size_t run) const {
    return run < m_spilled.size() ? m_spilled[run]->mark : m_marks[m_memoryOrder[m_memoryNext]];
}

// The heap's order: the run whose record comes later is lower; of equal codes, the
// record of the later run comes later.
auto SortedRecords::later() {
    return [this](std::size_t a, std::size_t b) {
        const int order = head(a).CODE.compare(head(b).CODE);
        return order != 0 ? order > 0 : a > b;
    };
}

// Moves run `run` to its next record; false when it has none left.
bool SortedRecords::advance(std::size_t run) {
    if (run == m_spilled.size()) return ++m_memoryNext < m_memoryOrder.size();
    SpilledRun& spilled = *m_spilled[run];
    if (spilled.left == 0) return false;
    spilled.row.resize(core::catLayout().spec().fields.size());
    store::Value mark;
    const bool marked = readValue(spilled.file, mark) && std::holds_alternative<std::int64_t>(mark);
    if (marked) spilled.mark = static_cast<std::uint32_t>(std::get<std::int64_t>(mark));
    for (auto& value : spilled.row)
        if (!marked || !readValue(spilled.file, value)) {
            m_status = store::makeStatus(store::kFileSystemError,
                                         "the sort's work file cannot be read back");
            return false;
        }
    core::catLayout().moveFromRow(spilled.row, spilled.current);
    --spilled.left;
    return true;
}

store::Status SortedRecords::finish() {
    m_memoryOrder = sortedOrder();
    m_memoryNext = 0;
    m_heap.clear();
    for (std::size_t run = 0; run < m_spilled.size(); ++run)
        if (advance(run)) m_heap.push_back(run);
    if (!m_status) return m_status;
    if (!m_memoryOrder.empty()) m_heap.push_back(m_spilled.size());
    std::make_heap(m_heap.begin(), m_heap.end(), later());
    return {};
}

bool SortedRecords::next(core::CatRecord& record, std::uint32_t& mark) {
    if (m_heap.empty() || !m_status) return false;
    std::pop_heap(m_heap.begin(), m_heap.end(), later());
    const std::size_t run = m_heap.back();
    record = std::move(head(run));
    mark = headMark(run);
    if (advance(run))
        std::push_heap(m_heap.begin(), m_heap.end(), later());
    else
        m_heap.pop_back();
    return m_status.ok();
}

} // namespace import
