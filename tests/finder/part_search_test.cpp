/*
 * Tests part lookup across price files: a fixture writes each test's parts into a fresh price file
 * in a temporary folder, PartSearch is built over a list of file paths, and find returns rows
 * ranked by exact code, then code prefix, then description words. Other tests cover the text
 * normalising helpers, chains of superseded parts, marking the cheapest supplier, row limits and a
 * stop callback, which files priceFilesIn picks, and that the search index comes back after an
 * upgrade and follows a rewritten description.
 */
#include "finder/part_search.h"
#include "finder/price_files_to_search.h"
#include "finder/search_text.h"
#include "pricefile/part_search_index.h"
#include "pricefile/price_file.h"
#include "pricefile/price_file_upgrade.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace finder;

namespace {

// `super` is the code of the part that replaces this one; it is empty when nothing does.
struct Part {
    std::string code, desc;
    double cost = 0;
    std::string super = {};
};

class PartSearchTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;

    // Each part becomes one CAT record. The record is reset first so that no field of the previous
    // part carries over. LIST is twice the cost and BIN is "B-" plus the code, so tests can check
    // that those fields come back. For example, cost 4.25 gives LIST 8.5.
    std::string priceFile(const std::string& name, const std::vector<Part>& parts) {
        const std::string path = dir.file(name);
        core::TableContext context;
        core::PriceFile file(context, path);
        for (const Part& part : parts) {
            file.CAT.record = core::CatRecord{};
            file.CAT.record.CODE = part.code;
            file.CAT.record.DESC = part.desc;
            file.CAT.record.COST = part.cost;
            file.CAT.record.LIST = part.cost * 2;
            file.CAT.record.SUPER = part.super;
            file.CAT.record.BIN = "B-" + part.code;
            EXPECT_TRUE(file.CAT.add().ok());
        }
        return path;
    }
    // As the expected lists show, `supplier` holds the price file's name, so a row reads as
    // "A.TPS:F1".
    static std::vector<std::string> codes(const std::vector<FoundPart>& rows) {
        std::vector<std::string> result;
        for (const auto& row : rows)
            result.push_back(row.supplier + ":" + row.code);
        return result;
    }
};

// searchCode upper-cases the text and drops blanks, dashes and dots, so "ab-12.3 x" becomes
// "AB123X". searchWords splits on blanks, commas and dashes but keeps case and non-ASCII letters.
TEST(SearchText, CodesIgnoreCaseBlanksDashesAndDots) {
    EXPECT_EQ(searchCode("ab-12.3 x"), "AB123X");
    EXPECT_EQ(searchCode(" - . "), "");
    EXPECT_EQ(searchWords("fuel, filt"), (std::vector<std::string>{"fuel", "filt"}));
    EXPECT_EQ(searchWords("  10-MICRON  "), (std::vector<std::string>{"10", "MICRON"}));
    EXPECT_EQ(searchWords("Düse"), std::vector<std::string>{"Düse"});
    EXPECT_TRUE(searchWords(" ,.- ").empty());
}

// A typed word must begin a word of the description: "ilter" fails because it starts inside
// "FILTER". The order of the typed words does not matter, and empty text finds nothing.
TEST_F(PartSearchTest, EveryTypedWordStartsAWordOfTheDescription) {
    PartSearch search({priceFile(
        "A.TPS",
        {{"F1", "FILTER, FUEL 10 MICRON"}, {"F2", "FILTER, OIL"}, {"F3", "FUELLING HOSE"}})});
    EXPECT_EQ(codes(search.find("fuel filt")), std::vector<std::string>{"A.TPS:F1"});
    EXPECT_EQ(codes(search.find("FILTER")), (std::vector<std::string>{"A.TPS:F1", "A.TPS:F2"}));
    EXPECT_EQ(codes(search.find("micro 10")), std::vector<std::string>{"A.TPS:F1"});
    EXPECT_TRUE(search.find("ilter").empty());
    EXPECT_TRUE(search.find("").empty());
}

// "Ff10" is read as FF10. ff.10 is an exact code, FF-100 (FF100) starts with FF10, and X1 matches
// only by its word "FF10". FF2 matches neither way, so it is left out.
TEST_F(PartSearchTest, ExactCodeThenCodePrefixThenDescription) {
    PartSearch search({priceFile("A.TPS", {{"FF-100", "FILTER, FUEL"},
                                           {"X1", "ADAPTER FOR FF10"},
                                           {"ff.10", "FILTER, FUEL SMALL"},
                                           {"FF2", "FILTER"}})});
    const auto rows = search.find("Ff10");
    EXPECT_EQ(codes(rows), (std::vector<std::string>{"A.TPS:ff.10", "A.TPS:FF-100", "A.TPS:X1"}));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].match, Match::ExactCode);
    EXPECT_EQ(rows[1].match, Match::CodePrefix);
    EXPECT_EQ(rows[2].match, Match::Description);
    EXPECT_EQ(rows[0].bin, "B-ff.10");
}

// PUMP1 matches both by code prefix and by the word "PUMP", yet it is returned once, under the
// code match, which ranks higher.
TEST_F(PartSearchTest, APartFoundByCodeAndWordsComesOnceAsACode) {
    PartSearch search({priceFile("A.TPS", {{"PUMP1", "PUMP, WATER"}})});
    const auto rows = search.find("pump");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].match, Match::CodePrefix);
}

// The chain OLD to MID to NEW is followed to its end, so OLD names NEW, not MID. NEW itself names
// nothing.
TEST_F(PartSearchTest, ASupersededPartNamesThePartThatReplacesItInTheEnd) {
    PartSearch search({priceFile("A.TPS", {{"OLD", "IMPELLER", 1, "MID"},
                                           {"MID", "IMPELLER", 1, "NEW"},
                                           {"NEW", "IMPELLER KIT", 1}})});
    const auto rows = search.find("impeller");
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows)
        EXPECT_EQ(row.supersededBy, row.code == "NEW" ? "" : "NEW") << row.code;
}

// PLUG-7 and PLUG7 read the same once dashes are dropped, so both count as one part. The cheaper
// one comes first and is marked cheapest, and its sell price is lower. A part found in only one
// file is never marked.
TEST_F(PartSearchTest, APartInTwoPriceFilesMarksTheCheapestSupplier) {
    const std::string dear = priceFile("DEAR.TPS", {{"PLUG-7", "SPARK PLUG", 9.5}});
    const std::string cheap = priceFile("CHEAP.TPS", {{"PLUG7", "SPARK PLUG", 4.25}});
    const std::string other = priceFile("OTHER.TPS", {{"BELT", "V BELT", 1}});
    PartSearch search(priceFilesIn({dir.path().string()}));
    const auto rows = search.find("plug7");
    EXPECT_EQ(codes(rows), (std::vector<std::string>{"CHEAP.TPS:PLUG7", "DEAR.TPS:PLUG-7"}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].cheapest);
    EXPECT_FALSE(rows[1].cheapest);
    EXPECT_DOUBLE_EQ(rows[0].cost, 4.25);
    EXPECT_EQ(rows[1].priceFile, dear);
    EXPECT_GT(rows[1].sell1, rows[0].sell1);
    const auto single = search.find("belt");
    ASSERT_EQ(single.size(), 1u);
    EXPECT_FALSE(single[0].cheapest);
}

// With 250 matching parts, the default limit caps the rows at kRowsPerSearch, and a limit of 400
// returns all 250. The prefix "N10" with limit 5 puts N1000 first.
TEST_F(PartSearchTest, AtMostTheLimitAndMoreWhenAsked) {
    std::vector<Part> parts;
    for (int i = 0; i < 250; ++i)
        parts.push_back({"N" + std::to_string(1000 + i), "NUT"});
    PartSearch search({priceFile("A.TPS", parts)});
    EXPECT_EQ(search.find("nut").size(), static_cast<std::size_t>(kRowsPerSearch));
    EXPECT_EQ(search.find("nut", 400).size(), 250u);
    EXPECT_EQ(search.find("N10", 5).front().code, "N1000");
}

// A stop callback that returns true yields no rows, and the next search without it is unaffected.
TEST_F(PartSearchTest, AStopEndsTheSearchWithoutRows) {
    PartSearch search({priceFile("A.TPS", {{"P1", "PLUG"}})});
    EXPECT_TRUE(search.find("plug", kRowsPerSearch, [] { return true; }).empty());
    EXPECT_EQ(search.find("plug").size(), 1u);
}

// The folder is given twice, with and without a trailing slash, yet each file is listed once.
// CTL-FILE.TPS and README.TXT are skipped. NOTES.TPS is listed but cannot be searched: it shows up
// in problems() while P1 is still found.
TEST_F(PartSearchTest, OnlyPriceFilesAreSearched) {
    priceFile("A.TPS", {{"P1", "PLUG"}});
    std::ofstream(dir.file("NOTES.TPS")) << "not a data file";
    std::ofstream(dir.file("CTL-FILE.TPS")) << "a system file";
    std::ofstream(dir.file("README.TXT")) << "text";
    const auto files = priceFilesIn({dir.path().string(), dir.path().string() + "/"});
    EXPECT_EQ(files, (std::vector<std::string>{dir.file("A.TPS"), dir.file("NOTES.TPS")}));
    PartSearch search(files);
    EXPECT_EQ(search.find("plug").size(), 1u);
    ASSERT_EQ(search.problems().size(), 1u);
    EXPECT_NE(search.problems()[0].find("NOTES.TPS"), std::string::npos);
}

// Dropping the word table and the code index makes the file lack the index and need an upgrade.
// After upgradePriceFile, searches by word and by code both find P1 again.
TEST_F(PartSearchTest, AFileWithoutTheIndexGetsItOnceFromTheOpenStep) {
    const std::string path = priceFile("A.TPS", {{"P1", "GLOW PLUG"}});
    testsupport::runCommand("sqlite3 '" + path + "' 'DROP TABLE CAT_FILE_WORDS; DROP INDEX " +
                            "CAT_FILE_CODE_SEARCH'");
    EXPECT_TRUE(core::lacksPartSearchIndex(path));
    EXPECT_TRUE(core::needsUpgrade(path));
    ASSERT_TRUE(core::upgradePriceFile(path, {}).ok());
    EXPECT_FALSE(core::needsUpgrade(path));
    PartSearch search({path});
    EXPECT_EQ(search.find("glow").size(), 1u);
    EXPECT_EQ(search.find("p1").size(), 1u);
}

// Rewriting DESC through put replaces the old words: "glow" no longer matches, while "spark plug"
// does.
TEST_F(PartSearchTest, FollowsARewriteOfTheDescription) {
    const std::string path = priceFile("A.TPS", {{"P1", "GLOW PLUG"}});
    {
        core::TableContext context;
        core::PriceFile file(context, path);
        file.CAT.record.CODE = "P1";
        ASSERT_TRUE(file.CAT.get(file.CAT.key("K_CODE")).ok());
        file.CAT.record.DESC = "SPARK PLUG";
        ASSERT_TRUE(file.CAT.put().ok());
    }
    PartSearch search({path});
    EXPECT_TRUE(search.find("glow").empty());
    EXPECT_EQ(search.find("spark plug").size(), 1u);
}

} // namespace
