/*
 * Checks SortedRecords, which takes catalogue records with a mark and spills them in runs of the
 * size it is built with. After finish, next hands them back in code order. The tests compare its
 * output with a stable sort of the same records, field by field. They also cover nothing added at
 * all and everything fitting in one run.
 */
#include "import/engine/sorted_records.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

// Each field is derived from the line number so any mix-up in the merge shows; every fifth line
// carries 4,000 characters of notes ending in é, so long and non-ASCII text must round-trip
// through a spill.
core::CatRecord part(const std::string& code, int line) {
    core::CatRecord record;
    record.CODE = code;
    record.DESC = "line " + std::to_string(line);
    record.LIST = line + 0.25;
    record.MIN_ORDER = line % 300;
    record.ON_HAND = runtime::Decimal::fromScaled(line * 7, 2);
    record.NOTES = line % 5 == 0 ? std::string(4000, 'n') + "\u00e9" : "";
    return record;
}

// Codes that repeat (a list naming a part twice) and blank ones, in three spilled
// runs and a last run in memory: the merge gives the order a stable sort of all
// lines gives, every field intact.
TEST(SortedRecords, MergesSpilledRunsInCodeOrderKeepingTheLaterLineOfACodeLater) {
    // A fixed seed gives the same codes on each run; codes below 30, about one in thirty, become
    // blank.
    std::mt19937 random(3);
    std::vector<core::CatRecord> lines;
    for (int line = 0; line < 3500; ++line) {
        const int code = static_cast<int>(random() % 900);
        lines.push_back(part(code < 30 ? "" : "P" + std::to_string(code), line));
    }
    import::SortedRecords sorted(1000);
    for (const auto& line : lines)
        ASSERT_TRUE(sorted.add(line, static_cast<std::uint32_t>(line.MIN_ORDER)).ok());
    ASSERT_TRUE(sorted.finish().ok());
    EXPECT_EQ(sorted.size(), 3500);

    // Plain string order on CODE, so blank codes come first and P10 sorts before P9.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.CODE < b.CODE; });
    core::CatRecord record;
    std::uint32_t mark = 0;
    std::size_t read = 0;
    while (sorted.next(record, mark)) {
        ASSERT_LT(read, lines.size());
        const core::CatRecord& expected = lines[read++];
        ASSERT_EQ(record.CODE, expected.CODE);
        ASSERT_EQ(record.DESC, expected.DESC);
        EXPECT_EQ(record.LIST, expected.LIST);
        EXPECT_EQ(record.MIN_ORDER, expected.MIN_ORDER);
        EXPECT_EQ(mark, static_cast<std::uint32_t>(expected.MIN_ORDER));
        EXPECT_EQ(record.ON_HAND, expected.ON_HAND);
        EXPECT_EQ(record.NOTES, expected.NOTES);
    }
    EXPECT_TRUE(sorted.status().ok());
    EXPECT_EQ(read, lines.size());
}

TEST(SortedRecords, NothingAddedReadsNothingAndOneRunStaysInMemory) {
    import::SortedRecords empty(10);
    ASSERT_TRUE(empty.finish().ok());
    core::CatRecord record;
    std::uint32_t mark = 0;
    EXPECT_FALSE(empty.next(record, mark));

    import::SortedRecords small(10);
    // Three records stay well under the run size of 10, so they never spill, yet they still come
    // out in code order.
    for (const char* code : {"B", "A", "C"})
        ASSERT_TRUE(small.add(part(code, 1)).ok());
    ASSERT_TRUE(small.finish().ok());
    std::string codes;
    while (small.next(record, mark))
        codes += record.CODE;
    EXPECT_EQ(codes, "ABC");
}

} // namespace
