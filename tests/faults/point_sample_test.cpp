// The sample of points a CI run tries.

#include "fault_harness.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

using faulttest::samplePoints;

// Builds a run's point names round by round. Round i adds a read, a write and a rename while i is
// below each count, so run(5, 3, 1) gives nine names: read, write, rename, read, write, read,
// write, read, read.
std::vector<std::string> run(std::size_t reads, std::size_t writes, std::size_t renames) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < std::max({reads, writes, renames}); ++i) {
        if (i < reads) names.push_back("data file read");
        if (i < writes) names.push_back("data file write");
        if (i < renames) names.push_back("ini rename");
    }
    return names;
}

// Nine points are fewer than the limit of 70, so every index is taken, in order.
TEST(PointSample, AShortRunIsTriedWhole) {
    const auto names = run(5, 3, 1);
    const auto taken = samplePoints(names, 70);
    EXPECT_EQ(taken.size(), names.size());
    EXPECT_TRUE(std::is_sorted(taken.begin(), taken.end()));
}

// The run has 1201 points, and its single rename is at index 2. Sampling must keep between 60 and
// 72 distinct indices and include each kind's first and last place.
TEST(PointSample, ALongRunKeepsEveryKindItsFirstAndLastPointAndStaysNearTheLimit) {
    const auto names = run(900, 300, 1);
    const auto taken = samplePoints(names, 70);
    EXPECT_LE(taken.size(), 72u);
    EXPECT_GE(taken.size(), 60u);
    EXPECT_EQ(std::set<std::size_t>(taken.begin(), taken.end()).size(), taken.size());
    for (const std::string kind : {"data file read", "data file write", "ini rename"}) {
        std::vector<std::size_t> places, kept;
        for (std::size_t at = 0; at < names.size(); ++at)
            if (names[at] == kind) places.push_back(at);
        for (const std::size_t at : taken)
            if (names[at] == kind) kept.push_back(at);
        ASSERT_FALSE(kept.empty()) << kind;
        EXPECT_EQ(kept.front(), places.front()) << kind;
        EXPECT_EQ(kept.back(), places.back()) << kind;
    }
    // The reads are tried through the middle of the run too, not only at its ends.
    const auto middle = std::count_if(taken.begin(), taken.end(), [&](std::size_t at) {
        // The middle third of the run is the indices above 400 and below 800.
        return at > names.size() / 3 && at < 2 * names.size() / 3;
    });
    EXPECT_GT(middle, 10);
}

} // namespace
