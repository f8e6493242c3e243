/*
 * Tests CatalogueBrowser, the paged, key-ordered view of a price file's catalogue, against a file
 * of 122 parts built in SetUp. Paging, line moves, incremental search, sort orders, tags, show
 * modes, export, supersession moves and display toggles are each driven through the browser's
 * public calls. The tests check the visible rows and the highlighted part after each step. Codes
 * sort as AB1, AB2, P000..P119, so a 10-row page starting at the first part holds AB1, AB2 and
 * P000..P007. A last test of partWeight and partPicture follows the anonymous namespace.
 */
#include "catalogue/catalogue_browser.h"
#include "pricefile/option_flags.h"
#include "support/temp_dir.h"

#include <cstdio>
#include <gtest/gtest.h>

using namespace core;

namespace {

// 120 parts P000..P119, descriptions cycling through five words, plus AB1, AB2.
class CatalogueBrowserTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string path = dir.file("SHOP.TPS");

    // Each part's LIST is 10 plus its index, so P002 lists at 12. The CLASS_CODE cycles G0, G1, G2
    // and the description word cycles every five parts, so GASKET falls on P003, P008, and so on.
    // AB1 is superseded by an existing part (P005), while AB2 names a code that is never added.
    void SetUp() override {
        TableContext context;
        PriceFile file(context, path);
        const char* words[] = {"BELT", "CHAIN", "FILTER", "GASKET", "SEAL"};
        char code[16];
        for (int i = 0; i < 120; ++i) {
            std::snprintf(code, sizeof code, "P%03d", i);
            file.CAT.record = CatRecord{};
            file.CAT.record.CODE = code;
            file.CAT.record.DESC = std::string(words[i % 5]) + " " + code;
            file.CAT.record.LIST = 10 + i;
            file.CAT.record.CLASS_CODE = "G" + std::to_string(i % 3);
            ASSERT_TRUE(file.CAT.add().ok());
        }
        for (const char* extra : {"AB1", "AB2"}) {
            file.CAT.record = CatRecord{};
            file.CAT.record.CODE = extra;
            file.CAT.record.DESC = "ADAPTER";
            file.CAT.record.SUPER = std::string(extra) == "AB1" ? "P005" : "GONE";
            ASSERT_TRUE(file.CAT.add().ok());
        }
    }
    // The empty string stands for no highlighted part, such as when the rows are empty.
    static std::string code(const CatalogueBrowser& b) {
        return b.current() ? b.current()->part.CODE : "";
    }
};

TEST_F(CatalogueBrowserTest, PagesThroughTheKeyBothWays) {
    CatalogueBrowser browser(path, 10);
    browser.first();
    // The first page is AB1, AB2, P000..P007, so a page down starts at P008. Highlighting row 9
    // (P007) and moving a line down goes past the page's end and scrolls by one, so the front row
    // becomes AB2.
    ASSERT_EQ(browser.rows().size(), 10u);
    EXPECT_EQ(code(browser), "AB1");
    browser.pageDown();
    EXPECT_EQ(browser.rows().front().part.CODE, "P008");
    browser.pageUp();
    EXPECT_EQ(browser.rows().front().part.CODE, "AB1");
    browser.setHighlighted(9);
    browser.lineDown();
    EXPECT_EQ(code(browser), "P008");
    EXPECT_EQ(browser.rows().front().part.CODE, "AB2");
    browser.last();
    // At the last part, a page down has nowhere to go and the highlight stays on P119.
    EXPECT_EQ(code(browser), "P119");
    browser.pageDown();
    EXPECT_EQ(code(browser), "P119");
    browser.lineUp();
    EXPECT_EQ(code(browser), "P118");
}

TEST_F(CatalogueBrowserTest, IncrementalSearchPerOrderAndBeyondEveryKey) {
    CatalogueBrowser browser(path, 10);
    browser.first();
    // The search is case-insensitive: "p1" finds P100, because P010..P019 begin with "P0". After a
    // backspace, "p" finds P000, and "PZ" sorts after every code, so the last part is shown.
    browser.type("p");
    browser.type("1");
    EXPECT_EQ(code(browser), "P100");
    EXPECT_EQ(browser.searchText(), "p1");
    browser.backspace();
    EXPECT_EQ(code(browser), "P000");
    browser.type("Z");
    EXPECT_EQ(code(browser), "P119"); // past every code: the last part
    browser.setOrder(SortOrder::Description);
    EXPECT_EQ(code(browser), "P119"); // the highlighted part stays in the new order
    EXPECT_EQ(browser.searchText(), "");
    // In description order "G" reaches the first GASKET description, P003. searchDescription
    // switches to description order itself. "SEAL P1" sorts after SEAL P004..P099, so the first
    // match is SEAL P104.
    browser.type("g");
    EXPECT_EQ(browser.current()->part.DESC, "GASKET P003");
    browser.setOrder(SortOrder::Code); // a change of order starts the search afresh
    EXPECT_EQ(browser.searchText(), "");
    browser.searchDescription("SEAL P1");
    EXPECT_EQ(browser.order(), SortOrder::Description);
    EXPECT_EQ(browser.current()->part.DESC, "SEAL P104");
}

TEST_F(CatalogueBrowserTest, TagsAndShowModes) {
    CatalogueBrowser browser(path, 10);
    browser.first();
    // Toggling the highlighted part tags it and moves the highlight down to AB2. tagRange(5) then
    // covers rows up to P003, so with AB1 already tagged there are six: AB1, AB2 and P000..P003.
    browser.toggleHighlighted();
    EXPECT_TRUE(browser.isTagged("AB1"));
    EXPECT_EQ(code(browser), "AB2");
    browser.tagRange(5); // AB1 .. P003
    EXPECT_EQ(browser.taggedCount(), 6u);
    browser.cycleShowMode();
    EXPECT_EQ(browser.showMode(), ShowMode::Tagged);
    EXPECT_EQ(browser.rows().size(), 6u);
    // tagAll works on the whole file even while only tagged parts are shown: 120 + 2 = 122. The
    // untagged view that follows has no rows and no current part.
    ASSERT_TRUE(browser.tagAll().ok()); // while showing tagged: still every part
    EXPECT_EQ(browser.taggedCount(), 122u);
    browser.cycleShowMode();
    EXPECT_EQ(browser.showMode(), ShowMode::Untagged);
    EXPECT_TRUE(browser.rows().empty());
    EXPECT_EQ(browser.current(), nullptr);
    // A third cycle brings the show mode back to the start. Tagging only AB1 and reversing leaves
    // the other 121 parts tagged.
    browser.cycleShowMode();
    browser.untagAll();
    browser.first();
    browser.toggleRow(0);
    ASSERT_TRUE(browser.reverseTags().ok());
    EXPECT_EQ(browser.taggedCount(), 121u);
    EXPECT_FALSE(browser.isTagged("AB1"));
}

TEST_F(CatalogueBrowserTest, ExportWithNothingTaggedExportsTheHighlightedPartOnly) {
    CatalogueBrowser browser(path, 10);
    browser.first();
    // Row 3 is P001. With nothing tagged, the export gets only the highlighted code and no tag is
    // set by it. Once tags exist, the export gets exactly the tagged set, and the tags are kept
    // after it.
    browser.setHighlighted(3);
    std::set<std::string> exported;
    browser.exportTagged([&](const std::set<std::string>& tags) { exported = tags; });
    EXPECT_EQ(exported, std::set<std::string>{"P001"});
    EXPECT_EQ(browser.taggedCount(), 0u);
    browser.toggleRow(0);
    browser.toggleRow(1);
    browser.exportTagged([&](const std::set<std::string>& tags) { exported = tags; });
    EXPECT_EQ(exported, (std::set<std::string>{"AB1", "AB2"}));
    EXPECT_EQ(browser.taggedCount(), 2u);
}

TEST_F(CatalogueBrowserTest, SupersessionForwardAndBack) {
    CatalogueBrowser browser(path, 10);
    browser.first();
    // forward moves to the superseding part and records where it came from; back returns there and
    // clears the origin.
    ASSERT_TRUE(browser.forward());
    EXPECT_EQ(code(browser), "P005");
    EXPECT_EQ(browser.origin(), "AB1");
    browser.back();
    EXPECT_EQ(code(browser), "AB1");
    EXPECT_EQ(browser.origin(), "");
    browser.lineDown();
    // When the superseding code is missing, forward fails, the highlight stays on AB2, and the
    // origin is set to AB2.
    EXPECT_FALSE(browser.forward()); // AB2 is superseded by a part that is not there
    EXPECT_EQ(code(browser), "AB2");
    EXPECT_EQ(browser.origin(), "AB2");
}

TEST_F(CatalogueBrowserTest, TheChainGoesStraightToThePartThatReplacesAll) {
    {
        TableContext context;
        PriceFile file(context, path);
        file.CAT.record.CODE = "P005";
        // This rewrite makes P005 superseded by P110, so the chain from AB1 has three links.
        ASSERT_TRUE(file.CAT.get(file.CAT.key("K_CODE")).ok());
        file.CAT.record.SUPER = "P110";
        ASSERT_TRUE(file.CAT.put().ok());
    }
    CatalogueBrowser browser(path, 10);
    browser.first();
    const SupersessionChain chain = browser.supersessionChain();
    ASSERT_EQ(chain.links.size(), 3u);
    EXPECT_EQ(chain.describe(), "AB1 > P005 > P110");
    // The end of the chain has a calculated first sell above zero, although SELL itself is never
    // set in SetUp.
    EXPECT_GT(chain.current().sell1, 0);
    ASSERT_TRUE(browser.forwardToCurrent());
    EXPECT_EQ(code(browser), "P110");
    EXPECT_EQ(browser.origin(), "AB1");
    // At P110 there is no further part to go to, yet back still returns to AB1, the origin kept
    // from the jump.
    EXPECT_FALSE(browser.forwardToCurrent()); // the current part replaces nothing further
    browser.back();
    EXPECT_EQ(code(browser), "AB1");
}

TEST_F(CatalogueBrowserTest, DisplayTogglesAreWrittenAndToggleBack) {
    {
        CatalogueBrowser browser(path, 10);
        browser.first();
        EXPECT_FALSE(browser.taxExclusive());
        // Both toggles are written to the price file, so a second browser on the same path sees
        // them set. Toggling tax again clears the flag at position 13 of DBSETTINGS.
        ASSERT_TRUE(browser.toggleTaxDisplay().ok());
        ASSERT_TRUE(browser.toggleOtherDiscount().ok());
        EXPECT_TRUE(browser.taxExclusive());
        EXPECT_TRUE(browser.calculator().settings().useOtherDiscount);
    }
    CatalogueBrowser again(path, 10);
    EXPECT_TRUE(again.taxExclusive());
    EXPECT_TRUE(again.otherDiscount());
    ASSERT_TRUE(again.toggleTaxDisplay().ok());
    EXPECT_FALSE(again.taxExclusive());
    EXPECT_EQ(flagAt(again.settings().DBSETTINGS, 13), 0);
}

TEST_F(CatalogueBrowserTest, ListsShowTheCalculatedSellOfTheTaxDisplay) {
    {
        TableContext context;
        PriceFile file(context, path);
        // The new tax record carries 10. P002 lists at 12 and has no SELL, so the shown sell is
        // calculated. 13.2 is 12 raised by ten per cent, and after the toggle the list of 12.0 is
        // shown alone.
        file.TAX.record = TaxRecord{"*", 10, 0};
        ASSERT_TRUE(file.TAX.add().ok());
    }
    CatalogueBrowser browser(path, 10);
    browser.showKeyValue("P002");
    ASSERT_EQ(browser.current()->part.SELL, 0.0); // nothing supplied: the sell is worked out
    EXPECT_DOUBLE_EQ(browser.shownSell(*browser.current(), 0), 13.2);
    ASSERT_TRUE(browser.toggleTaxDisplay().ok());
    EXPECT_DOUBLE_EQ(browser.shownSell(*browser.current(), 0), 12.0);
}

TEST(CatalogueBrowserEmpty, EmptyPriceFileHasNoRows) {
    testsupport::TempDir dir;
    // A price file that does not exist yet gives an empty browser. Paging, typing and line moves
    // on it must leave no current part and not fail.
    CatalogueBrowser browser(dir.file("EMPTY.TPS"), 10);
    browser.first();
    EXPECT_TRUE(browser.rows().empty());
    browser.pageDown();
    browser.type("A");
    browser.lineDown();
    EXPECT_EQ(browser.current(), nullptr);
}

} // namespace

#include "catalogue/part_details.h"

#include <fstream>

TEST(PartDetails, WeightFromTheSubGroupAndPictureByCode) {
    // The results fit the digits after the first letter divided by 10000: 0012500 gives 1.25 and
    // 000000012 gives 0.0012. A non-digit after the letter, or no digits at all, gives no weight.
    EXPECT_EQ(core::partWeight("H0012500"), 1.25);
    EXPECT_EQ(core::partWeight("X000000012"), 0.0012);
    EXPECT_EQ(core::partWeight("H12A"), std::nullopt);
    EXPECT_EQ(core::partWeight("H"), std::nullopt);
    testsupport::TempDir dir;
    // With neither file present the picture is empty. BmbLogo.bmp is the fallback, and the part's
    // own code.jpg is chosen over it once it exists.
    EXPECT_EQ(core::partPicture(dir.path().string(), "ABC-1"), "");
    std::ofstream(dir.file("BmbLogo.bmp")) << "logo";
    EXPECT_EQ(core::partPicture(dir.path().string(), "ABC-1"), dir.file("BmbLogo.bmp"));
    std::ofstream(dir.file("ABC-1.jpg")) << "picture";
    EXPECT_EQ(core::partPicture(dir.path().string(), "ABC-1"), dir.file("ABC-1.jpg"));
}
