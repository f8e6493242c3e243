#include "import/engine/sorted_records.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string_view>

namespace import {
namespace {

enum Tag : unsigned char { kInteger, kReal, kText };

// A spilled text is a field of a parts record: no more than its memo's width, in bytes.
constexpr std::uint32_t kLongestText = 4 * 5000;
// No record of the parts table comes near this.
constexpr std::uint32_t kLongestRecord = 64 * kLongestText;

// A work file is read and written in large blocks: a record is a few hundred bytes.
constexpr std::size_t kFileBuffer = 1 << 18;

store::Status writeFailure() {
    return store::makeStatus(store::kFileSystemError,
                             std::string("cannot write the sort's work file: ") +
                                 std::strerror(errno));
}

template <typename T> void appendBytes(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T> bool takeBytes(std::string_view& in, T& value) {
    if (in.size() < sizeof value) return false;
    std::memcpy(&value, in.data(), sizeof value);
    in.remove_prefix(sizeof value);
    return true;
}

void appendValue(std::string& out, const store::Value& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        out += static_cast<char>(kInteger);
        appendBytes(out, *integer);
    } else if (const auto* real = std::get_if<double>(&value)) {
        out += static_cast<char>(kReal);
        appendBytes(out, *real);
    } else {
        const std::string& text = std::get<std::string>(value);
        out += static_cast<char>(kText);
        appendBytes(out, static_cast<std::uint32_t>(text.size()));
        out += text;
    }
}

// Assigns in place, so that a text keeps the buffer it had for the record before.
bool takeValue(std::string_view& in, store::Value& value) {
    Tag tag;
    if (!takeBytes(in, tag)) return false;
    switch (tag) {
    case kInteger: {
        std::int64_t integer;
        if (!takeBytes(in, integer)) return false;
        value = integer;
        return true;
    }
    case kReal: {
        double real;
        if (!takeBytes(in, real)) return false;
        value = real;
        return true;
    }
    case kText: {
        std::uint32_t length;
        if (!takeBytes(in, length) || length > kLongestText || in.size() < length) return false;
        if (auto* text = std::get_if<std::string>(&value))
            text->assign(in.data(), length);
        else
            value = std::string(in.data(), length);
        in.remove_prefix(length);
        return true;
    }
    }
    return false;
}

// A spilled record: its size, then its mark and its fields, each tagged with its type.
bool writeRecord(std::FILE* file, std::uint32_t mark, const store::Row& row, std::string& bytes) {
    bytes.assign(sizeof(std::uint32_t), '\0');
    appendValue(bytes, std::int64_t{mark});
    for (const auto& value : row)
        appendValue(bytes, value);
    const auto size = static_cast<std::uint32_t>(bytes.size() - sizeof(std::uint32_t));
    std::memcpy(bytes.data(), &size, sizeof size);
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool readRecord(std::FILE* file, std::uint32_t& mark, store::Row& row, std::string& bytes) {
    std::uint32_t size;
    if (std::fread(&size, sizeof size, 1, file) != 1 || size > kLongestRecord) return false;
    bytes.resize(size);
    if (std::fread(bytes.data(), 1, size, file) != size) return false;
    std::string_view in(bytes);
    store::Value marked = std::int64_t{0};
    if (!takeValue(in, marked) || !std::holds_alternative<std::int64_t>(marked)) return false;
    mark = static_cast<std::uint32_t>(std::get<std::int64_t>(marked));
    for (auto& value : row)
        if (!takeValue(in, value)) return false;
    return in.empty();
}

} // namespace

struct SortedRecords::SpilledRun {
    std::FILE* file = nullptr;
    std::int64_t left = 0;
    core::CatRecord current;
    std::uint32_t mark = 0;
    store::Row row;
    std::string bytes;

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
    if (!run->file || std::setvbuf(run->file, nullptr, _IOFBF, kFileBuffer) != 0)
        return writeFailure();
    store::Row row;
    std::string bytes;
    for (const std::uint32_t index : sortedOrder()) {
        core::catLayout().toRow(m_memory[index], row);
        if (!writeRecord(run->file, m_marks[index], row, bytes)) return writeFailure();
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
    if (!readRecord(spilled.file, spilled.mark, spilled.row, spilled.bytes)) {
        m_status =
            store::makeStatus(store::kFileSystemError, "the sort's work file cannot be read back");
        return false;
    }
    core::catLayout().moveFromRow(spilled.row, spilled.current);
    --spilled.left;
    return true;
}

store::Status SortedRecords::finish() {
    // The room of a full run is given back while the runs are merged and written.
    m_memory.shrink_to_fit();
    m_marks.shrink_to_fit();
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
