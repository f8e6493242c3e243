/*
 * Tests the conversion of price files and system files from their earlier layout into the current
 * one. Each price-file test writes or makes an earlier-layout file, checks it with
 * hasEarlierLayout, and runs upgradePriceFile with a progress callback that can stop the run by
 * returning false. A finished run leaves no copy at oldCopyPath. A stopped run leaves the file
 * unconverted and keeps the copy. The converted file is then read through PriceFile and
 * PriceCalculator. The last test converts the control, link and order files through the conversion
 * list that startUp is given.
 */
#include "documents/document_rules.h"
#include "documents/document_tables.h"
#include "earlier_files.h"
#include "frame/startup.h"
#include "linked/link_table.h"
#include "pricefile/earlier_layouts.h"
#include "pricefile/part_search_index.h"
#include "pricefile/price_file.h"
#include "pricefile/price_file_upgrade.h"
#include "pricefile/table_names.h"
#include "pricing/price_calculator.h"
#include "runtime/messages.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>

using namespace core;

namespace {

// Reads the whole file in binary so that the kept copy can be compared with the original file byte
// for byte.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PriceFileUpgrade, EarlierLayoutConvertsAllFiveTablesKeepingEveryPart) {
    testsupport::TempDir dir;
    const std::string path = dir.file("OLDSUPP.TPS");
    // Writes 2500 parts in the earlier layout; the part checks below expect codes of the form
    // P0000030 and the values that go with them.
    testsupport::writeEarlierPriceFile(path, 2500);
    ASSERT_TRUE(hasEarlierLayout(path));
    std::vector<std::string> captions;
    const store::Status status =
        upgradePriceFile(path, [&](const std::string& caption, int percent) {
            // A caption is added only when it differs from the last one, so the many reports
            // within one stage collapse into a single entry and the vector records the order of
            // the stages.
            if (captions.empty() || captions.back() != caption) captions.push_back(caption);
            EXPECT_LE(percent, 100);
            // Returning true lets the conversion go on; the half-way test returns false to stop
            // it.
            return true;
        });
    ASSERT_TRUE(status.ok()) << status.text;
    EXPECT_FALSE(hasEarlierLayout(path));
    // A finished conversion removes its copy of the original file.
    EXPECT_FALSE(std::filesystem::exists(oldCopyPath(path)));
    // The expected order is the check, the main upgrade, then the four code tables in this order,
    // and last the part search index.
    EXPECT_EQ(captions, (std::vector<std::string>{"Checking Data File - Please Wait...",
                                                  "Upgrading Data Files - Please Wait...",
                                                  "Upgrading Discounts", "Upgrading Markup Rates",
                                                  "Upgrading Settings", "Upgrading Tax Rates",
                                                  "Building the Part Search Index"}));
    EXPECT_FALSE(needsUpgrade(path)); // its parts can be found at once

    TableContext context;
    PriceFile file(context, path);
    EXPECT_EQ(file.CAT.records(), 2500);
    std::vector<std::int64_t> found;
    // The limit of 20 is above the ten codes that share the prefix, so the count below is not cut
    // short by the limit.
    ASSERT_TRUE(file.CAT.table()
                    .file()
                    .findCodePrefix(file.CAT.spec(), partSearchIndex(), "P000003", 20, found)
                    .ok());
    EXPECT_EQ(found.size(), 10u); // P0000030 .. P0000039
    // The key lookup reads its key field from the record buffer, so CODE is set first and get then
    // fills in the rest of the record.
    file.CAT.record.CODE = "P0000030";
    ASSERT_TRUE(file.CAT.get(file.CAT.key("K_CODE")).ok());
    EXPECT_EQ(file.CAT.record.DESC, "PART 30");
    EXPECT_EQ(file.CAT.record.SELL, 330.0);
    EXPECT_EQ(file.CAT.record.LIST, 30.5);
    EXPECT_EQ(file.CAT.record.COST, 30.0);
    EXPECT_EQ(file.CAT.record.CLASS_CODE, "GR30");
    EXPECT_EQ(file.CAT.record.NOTES, "Note for P0000030");
    // One assertion covers both sells: each one must come through the conversion as zero.
    EXPECT_EQ(file.CAT.record.SELL2 + file.CAT.record.SELL6, 0.0);
    EXPECT_EQ(file.CAT.record.BIN, "");
    // The settings are checked without any explicit get, so these are the values that PriceFile
    // already holds once it is open.
    EXPECT_EQ(file.SET.record.VF1, "Retail");
    EXPECT_EQ(file.SET.record.VF4, "Sell 4");
    EXPECT_EQ(file.SET.record.VF7, "Class");
    EXPECT_EQ(file.SET.record.VF8, "Spare");
    EXPECT_EQ(file.SET.record.VF9, "RRP");
    EXPECT_EQ(file.SET.record.VF10, "Nett");
    EXPECT_EQ(file.SET.record.PREFSUPP, "SUP1");
    EXPECT_EQ(file.SET.record.ROUNDFACTOR, 5);
    // The converted code tables price the parts: discount T 20 %, tax * 10 %.
    PriceCalculator calculator(file);
    file.CAT.record.CODE = "P0000031";
    ASSERT_TRUE(file.CAT.get(file.CAT.key("K_CODE")).ok());
    const PriceGroup prices = calculator.calculate(file.CAT.record);
    EXPECT_EQ(calculator.discount().CODE, "T");
    EXPECT_EQ(calculator.markup().CODE, "R");
    // The discount is taken from LIST, which is 31.5 for this part, so 20 % of it gives 6.3.
    EXPECT_DOUBLE_EQ(prices.DISC_VALUE, 31.5 * 0.2);
    // A second upgrade finds nothing to do.
    EXPECT_TRUE(upgradePriceFile(path, {}).ok());
}

TEST(PriceFileUpgrade, ConversionStoppedHalfWayLeavesTheFileAsItWasAndTheOldCopy) {
    testsupport::TempDir dir;
    const std::string path = dir.file("HALF.TPS");
    // 50,000 parts make the catalogue long enough to report progress part way through, so the
    // callback gets a chance to stop it.
    testsupport::writeEarlierPriceFile(path, 50'000);
    const std::string before = bytesOf(path);
    int reports = 0;
    const store::Status status = upgradePriceFile(path, [&](const std::string&, int percent) {
        ++reports;
        // The callback stops the run at the first report of 40 % or more.
        return percent < 40;
    });
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(reports, 2); // "Checking...", then the first 40 % of the catalogue
    EXPECT_TRUE(hasEarlierLayout(path));
    // The kept copy holds exactly the bytes that the file had before the attempt.
    EXPECT_EQ(bytesOf(oldCopyPath(path)), before);
    runtime::ScriptedPresenter presenter;
    TableContext context;
    // Opening the catalogue with the current layout on a file that is still unconverted ends the
    // program with ProgramEnd instead of returning a status.
    EXPECT_THROW(OpenedTable<CatRecord>(context, joinTableName(path, "CAT_FILE"), catLayout()),
                 runtime::ProgramEnd);
    // With no callback the retry runs to the end, so a stopped run does not block a later one.
    EXPECT_TRUE(upgradePriceFile(path, {}).ok());
    EXPECT_FALSE(hasEarlierLayout(path));
}

TEST(PriceFileUpgrade, PartsKeptInPositionOrderAreStoredByCodeKeepingTheirPositions) {
    testsupport::TempDir dir;
    const std::string path = dir.file("ROWS.TPS");
    std::map<std::string, store::Position> positions;
    {
        // The block closes the price file before the raw store opens the same path.
        TableContext context;
        PriceFile file(context, path);
        // The codes are added out of alphabetical order, so order by code differs from order by
        // position.
        for (const char* code : {"M-2", "A-1", "Z-9", "B-7"}) {
            file.CAT.clear();
            file.CAT.record.CODE = code;
            file.CAT.record.NOTES = std::string("note of ") + code;
            ASSERT_TRUE(file.CAT.add().ok());
            // The position is taken straight after add, while the record just added is still
            // current.
            positions[code] = file.CAT.position();
        }
    }
    {
        std::shared_ptr<store::DataFile> file;
        ASSERT_TRUE(store::DataFile::open(path, store::OpenMode::Shared, file).ok());
        // Turns the catalogue back into the earlier, position-ordered layout; the two empty
        // arguments are passed as defaults.
        ASSERT_TRUE(file->convertTable(positionOrderCatSpec(), {}, {}).ok());
    }
    std::string why;
    // checkPriceFile finds no problem with such a file even though it still has the earlier
    // layout, so checking a file and detecting its layout are separate questions.
    EXPECT_EQ(checkPriceFile(path, why), PriceFileProblem::None) << why;
    ASSERT_TRUE(hasEarlierLayout(path));
    ASSERT_TRUE(upgradePriceFile(path, {}).ok());
    EXPECT_FALSE(hasEarlierLayout(path));
    TableContext context;
    PriceFile file(context, path);
    for (const auto& [code, position] : positions) {
        // reget by the saved position must find the same part, so the conversion to code order did
        // not move any record.
        ASSERT_TRUE(file.CAT.reget(position).ok()) << code;
        EXPECT_EQ(file.CAT.record.CODE, code);
        EXPECT_EQ(file.CAT.record.NOTES, "note of " + code);
    }
}

TEST(SystemFileUpgrade, ControlLinkAndOrderFilesOfTheEarlierVersionConvertAtStart) {
    testsupport::TempDir dir;
    const std::string data = dir.path().string() + "/";
    testsupport::writeEarlierSystemFiles(data);
    // The first list holds the conversions, the second list is empty, and the third holds
    // ensureLinkRecords.
    const StartupSteps steps{{documents::namesFileConversion(), linked::linkFileConversion(),
                              documents::orderHeaderConversion()},
                             {},
                             {linked::ensureLinkRecords}};
    const StartupOutcome outcome = startUp(dir.path().string(), dir.file("state.ini"), steps);
    EXPECT_EQ(outcome.control.NAME, "Smith Mowers");
    EXPECT_EQ(outcome.control.UNUSED, "42");
    // MAXWEIGHT is a decimal printed to 2 places, so this checks both its value and its scale
    // after conversion.
    EXPECT_EQ(outcome.control.MAXWEIGHT.toString(2), "2.50");
    // No file by this name may be left in the data folder once start-up is over.
    EXPECT_FALSE(std::filesystem::exists(data + "CONV0001.TPS"));
    TableContext context;
    OpenedTable<linked::LnkRecord> lnk(context, systemTableName("LNK_FILE"), linked::lnkLayout());
    lnk.record.ID = 103;
    ASSERT_TRUE(lnk.get(lnk.key("K_ID")).ok());
    EXPECT_EQ(lnk.record.PROG_DESC, "KORVO at the shop");
    EXPECT_EQ(lnk.record.OWRITE_COST, 1);
    EXPECT_EQ(lnk.record.OWRITE_SELL1, 0);
    EXPECT_EQ(lnk.records(), 5);
    OpenedTable<documents::OrhRecord> orh(context, systemTableName("ORH_FILE"),
                                          documents::orhLayout());
    // setKey is given -1 before next, which reads the first order header that the table yields.
    orh.setKey(-1);
    ASSERT_TRUE(orh.next().ok());
    EXPECT_EQ(orh.record.SUPPID, "7");
    EXPECT_EQ(orh.record.DOCNO.toString(0), "101");
}

} // namespace
