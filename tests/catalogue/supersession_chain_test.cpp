/*
 * Tests followSupersession through a lookup built from a map of code to superseding code, where
 * each part's sell is the length of its code. The chains checked end at a current part, in a loop,
 * at a code missing from the map, or at the length limit. describe() lists the codes joined by " >
 * " and names the reason when the chain did not reach a current part.
 */
#include "catalogue/supersession_chain.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Parts by code, each naming the part that replaces it; sell 1 is the list price.
core::SupersessionChain chainOf(const std::map<std::string, std::string>& supersededBy,
                                const std::string& code) {
    // The lookup returns nothing for a code not in the map, which is how a missing superseding
    // part is simulated. An empty SUPER, as for C, ends the chain at a current part.
    return core::followSupersession(
        code,
        [&](const std::string& wanted) -> std::optional<core::CatRecord> {
            const auto found = supersededBy.find(wanted);
            if (found == supersededBy.end()) return std::nullopt;
            core::CatRecord part;
            part.CODE = wanted;
            part.SUPER = found->second;
            part.LIST = static_cast<double>(wanted.size());
            return part;
        },
        [](const core::CatRecord& part) { return part.LIST; });
}

TEST(SupersessionChain, EndsAtTheCurrentPartOrSaysWhyItStopped) {
    const std::map<std::string, std::string> parts{
        {"A", "B"}, {"B", "C"}, {"C", ""}, {"L1", "L2"}, {"L2", "L1"}, {"M1", "M2"}, {"S", "S"}};
    const auto fromA = chainOf(parts, "A");
    EXPECT_EQ(fromA.current().code, "C");
    EXPECT_EQ(fromA.end, core::SupersessionChain::End::Current);
    EXPECT_EQ(fromA.describe(), "A > B > C");
    EXPECT_EQ(chainOf(parts, "B").current().code, "C");
    EXPECT_FALSE(chainOf(parts, "C").superseded());

    // The loop has two links, L1 and L2, and describe repeats the first code to show where it
    // closed. A part superseding itself, S, is a loop of one link.
    const auto loop = chainOf(parts, "L1");
    EXPECT_EQ(loop.end, core::SupersessionChain::End::Loop);
    EXPECT_EQ(loop.links.size(), 2u);
    EXPECT_EQ(loop.describe(), "L1 > L2 > L1 (loop)");
    EXPECT_EQ(chainOf(parts, "S").describe(), "S > S (loop)");

    const auto missing = chainOf(parts, "M1");
    EXPECT_EQ(missing.end, core::SupersessionChain::End::Missing);
    // When the next code is missing, the current part is the last one that exists, M1, not M2.
    EXPECT_EQ(missing.current().code, "M1");
    EXPECT_EQ(missing.describe(), "M1 > M2 (not in the price file)");
    // A starting code that cannot be found gives no links at all.
    EXPECT_TRUE(chainOf(parts, "NONE").links.empty());
}

TEST(SupersessionChain, AVeryLongChainIsStopped) {
    // P0 through P499 each point to the next, so the chain is longer than the limit. It is cut at
    // exactly kLongestChain links and ends as TooLong.
    std::map<std::string, std::string> parts;
    for (int i = 0; i < 500; ++i)
        parts["P" + std::to_string(i)] = "P" + std::to_string(i + 1);
    const auto chain = chainOf(parts, "P0");
    EXPECT_EQ(chain.end, core::SupersessionChain::End::TooLong);
    EXPECT_EQ(chain.links.size(), core::kLongestChain);
}

} // namespace
