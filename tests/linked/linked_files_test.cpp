/*
 * Checks the linked-program layer against real data folders: the declared layouts of the linked
 * files, how a LinkedTable rewrites and adds records, conversion of an older definitions file at
 * start-up, the rules a definition's settings follow and the file names built from it, linking to
 * a folder and dropping back when its stock file goes, and the stock summary and views read from
 * KORVO and Torquely demo folders. Most tests call start() first so the program's data folder and
 * link records exist. They then call definition() to point a stored link at a demo folder written
 * by writeKorvoDemo or writeTorquelyDemo, before calling linkTo. The state these tests share is
 * the control record, whose LINKED_ID shows which link is active, and the ScriptedPresenter, which
 * records each message shown.
 */
#include "frame/startup.h"
#include "linked/link_settings.h"
#include "linked/link_table.h"
#include "linked/linked_file_set.h"
#include "linked/linked_stock.h"
#include "linked/linked_table.h"
#include "linked_demo.h"
#include "pricefile/control_table.h"
#include "pricefile/table_names.h"
#include "runtime/messages.h"
#include "store/table.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace linked;

namespace {

// A data folder started as the program starts, with a small KORVO and Torquely
// data folder beside it.
class LinkedTest : public ::testing::Test {
protected:
    // Each test gets its own fixture, so every test starts from an empty folder.
    testsupport::TempDir dir;
    // Collects every message the code under test shows, so tests can check titles and texts
    // through shown().
    runtime::ScriptedPresenter presenter;

    // Runs the program's start-up in the temp folder with ensureLinkRecords as a step.
    // definition() needs this first, because it can only rewrite a link record that start-up has
    // already written.
    void start() {
        core::startUp(dir.path().string(), dir.file("state/pricedex.ini"),
                      core::StartupSteps{{}, {}, {linked::ensureLinkRecords}});
    }
    // Points the stored definition with this id at `folder` and saves it. The row is fetched by
    // K_ID before put() so that put rewrites the existing row; an id start-up did not write fails
    // the get expectation.
    LnkRecord definition(std::int32_t id, const std::string& folder) {
        auto link = linkDefinition(id);
        EXPECT_TRUE(link.has_value());
        link->DATAPATH = testsupport::linkDataPath(folder);
        core::TableContext context;
        core::OpenedTable<LnkRecord> lnk(context, core::systemTableName("LNK_FILE"), lnkLayout());
        lnk.record.ID = id;
        EXPECT_TRUE(lnk.get(lnk.key("K_ID")).ok());
        // Overwrites what get() just read, so the row is written back with the new DATAPATH.
        lnk.record = *link;
        EXPECT_TRUE(lnk.put().ok());
        return *link;
    }
    // The link layer keeps the active link's id in the control record; tests read it here to see
    // whether a link took or fell back.
    std::int32_t linkedId() { return core::readControlRecord()->LINKED_ID; }
};

// The definitions file as the version before the sell flags wrote it.
store::TableSpec definitionsWithSpareFlags() {
    // Starts from the current layout so the fields before the sell flags match exactly.
    store::TableSpec spec = lnkLayout().spec();
    // Cuts every field after OWRITE_SPARE1, then appends two one-byte spares. If OWRITE_SPARE1
    // sits at index k, the spec keeps k+1 fields and ends with k+3.
    spec.fields.resize(static_cast<std::size_t>(spec.fieldIndex("OWRITE_SPARE1")) + 1);
    spec.fields.push_back({"OWRITE_SPARE2", store::FieldType::Byte, 1, 0});
    spec.fields.push_back({"OWRITE_SPARE3", store::FieldType::Byte, 1, 0});
    return spec;
}

// Checks every linked file declared by the LinkedFile values from 0 through GRP. Each declared
// record size must equal the file's known record size, and each key part must name a field of that
// file, since fieldIndex gives a negative value for a missing name.
TEST(LinkedLayouts, EveryFileDeclaresItsWholeRecordAndKeysOnItsFields) {
    // Only values up to GRP are walked, so a LinkedFile value that sorts after GRP is not checked
    // here.
    for (int i = 0; i <= static_cast<int>(LinkedFile::GRP); ++i) {
        const auto file = static_cast<LinkedFile>(i);
        const store::TableSpec& spec = linkedSpec(file);
        SCOPED_TRACE(spec.name);
        EXPECT_EQ(declaredRecordBytes(file), linkedFileInfo(file).recordBytes);
        for (const store::KeySpec& key : spec.keys)
            for (const store::KeyPart& part : key.parts)
                EXPECT_GE(spec.fieldIndex(part.field), 0) << key.name << " " << part.field;
    }
    // The control file must declare OPTIONS_150 and stop there; OPTIONS_151 must not exist.
    const store::TableSpec& control = linkedSpec(LinkedFile::ACTL);
    EXPECT_GE(control.fieldIndex("OPTIONS_150"), 0);
    EXPECT_LT(control.fieldIndex("OPTIONS_151"), 0);
    const store::TableSpec& orders = linkedSpec(LinkedFile::AORH);
    // The order header's ASSET_KEY must order its second part, INVDATE, descending.
    const store::KeySpec& asset =
        orders.keys[static_cast<std::size_t>(orders.keyIndex("ASSET_KEY"))];
    EXPECT_EQ(asset.parts[1].field, "INVDATE");
    EXPECT_TRUE(asset.parts[1].descending);
}

// Writes one ASTK record, reopens the file to change only PRICE_2 and add a bare record, then
// reads both back in CODE_KEY order. The fields this system never sets must survive the rewrite,
// and the added record must start with them empty or zero.
TEST(LinkedLayouts, RewriteKeepsFieldsThisSystemDoesNotUseAndAddClearsThem) {
    testsupport::TempDir dir;
    std::unique_ptr<LinkedTable> astk;
    ASSERT_TRUE(LinkedTable::create(LinkedFile::ASTK, dir.file("KVSTOCK.TPS"), astk).ok());
    astk->clear();
    astk->setText("CODE", "ABC-1");
    astk->setText("CATEGORY", "TYRES");
    astk->setNumber("WEIGHT", 1.23456);
    astk->setText("NOTES", "kept by the dealer");
    ASSERT_TRUE(astk->table().add().ok());

    std::unique_ptr<LinkedTable> again;
    ASSERT_TRUE(LinkedTable::open(LinkedFile::ASTK, dir.file("KVSTOCK.TPS"), again).ok());
    again->clear();
    // Lower-case "abc-1" must find the record stored as "ABC-1", so the CODE_KEY lookup ignores
    // case.
    again->setText("CODE", "abc-1");
    ASSERT_TRUE(again->table().get(again->key("CODE_KEY")).ok());
    again->setNumber("PRICE_2", 10.0005);
    ASSERT_TRUE(again->table().put().ok());
    // clear() before add() is what leaves XYZ's CATEGORY empty and WEIGHT at 0 in the checks
    // below.
    again->clear();
    again->setText("CODE", "XYZ");
    ASSERT_TRUE(again->table().add().ok());

    std::unique_ptr<LinkedTable> check;
    ASSERT_TRUE(LinkedTable::open(LinkedFile::ASTK, dir.file("KVSTOCK.TPS"), check).ok());
    // Reading in CODE_KEY order gives ABC-1 first and XYZ second.
    check->table().setKey(check->key("CODE_KEY"));
    ASSERT_TRUE(check->table().next().ok());
    EXPECT_EQ(check->text("CATEGORY"), "TYRES");
    // WEIGHT was set to 1.23456 and must read back as 1.2346 to four places. PRICE_2 was set to
    // 10.0005 and must read 10.001 to three places.
    EXPECT_EQ(check->decimal("WEIGHT").toString(4), "1.2346");
    EXPECT_EQ(check->text("NOTES"), "kept by the dealer");
    EXPECT_EQ(check->decimal("PRICE_2").toString(3), "10.001");
    ASSERT_TRUE(check->table().next().ok());
    EXPECT_EQ(check->text("CODE"), "XYZ");
    EXPECT_EQ(check->text("CATEGORY"), "");
    EXPECT_EQ(check->number("WEIGHT"), 0);

    // Opening a missing file must fail with kFileNotFound and must not create the file.
    std::unique_ptr<LinkedTable> missing;
    EXPECT_EQ(LinkedTable::open(LinkedFile::ASTK, dir.file("NONE.TPS"), missing).code,
              store::kFileNotFound);
    EXPECT_FALSE(std::filesystem::exists(dir.file("NONE.TPS")));
    // KVSTOCK.TPS holds the KORVO stock table, so opening it as the Torquely STK file must fail
    // with kInvalidDataFile.
    EXPECT_EQ(LinkedTable::open(LinkedFile::STK, dir.file("KVSTOCK.TPS"), missing).code,
              store::kInvalidDataFile);
}

// Writes a definitions file in the old layout, with rows 103 and 120 and every flag field set to
// 1, then lets start-up convert it. The six flags through OWRITE_SPARE1 must keep their 1s (sum
// 6). The six sell flags must start at 0 (sum 0). No message may be shown.
TEST_F(LinkedTest, DefinitionsOfTheLayoutWithSpareFlagsAreConverted) {
    const std::string path = dir.file("LNK-FILE.TPS");
    {
        // Held only inside this block, so the file is released before start() opens it.
        std::shared_ptr<store::DataFile> file;
        ASSERT_TRUE(store::DataFile::create(path, file).ok());
        const store::TableSpec spec = definitionsWithSpareFlags();
        ASSERT_TRUE(file->createTable(spec).ok());
        store::Table table(file, spec);
        const std::pair<std::int64_t, const char*> rows[] = {{103, "Workshop KORVO"},
                                                             {120, "Branch"}};
        for (const auto& [id, description] : rows) {
            table.clear();
            table.record()[0] = id;
            table.record()[1] = std::string("KORVO");
            table.record()[2] = std::string(description);
            table.record()[3] = std::string("/srv/korvo/");
            table.record()[4] = std::string("KVSTOCK.TPS");
            // Fields 5 through 12 are the eight one-byte flags of the old layout: the six up to
            // OWRITE_SPARE1 plus the two appended spares.
            for (std::size_t flag = 5; flag < 13; ++flag)
                table.record()[flag] = std::int64_t{1};
            ASSERT_TRUE(table.add().ok());
        }
    }
    start();
    core::TableContext context;
    core::OpenedTable<LnkRecord> lnk(context, core::systemTableName("LNK_FILE"), lnkLayout());
    // Six rows: the two written above plus the rows start-up's link step adds.
    EXPECT_EQ(lnk.records(), 6);
    lnk.record.ID = 103;
    ASSERT_TRUE(lnk.get(lnk.key("K_ID")).ok());
    EXPECT_EQ(lnk.record.PROG_DESC, "Workshop KORVO");
    EXPECT_EQ(lnk.record.DATAPATH, "/srv/korvo/");
    EXPECT_EQ(lnk.record.OWRITE_DESC + lnk.record.OWRITE_COST + lnk.record.OWRITE_GRP +
                  lnk.record.OWRITE_SUBGRP + lnk.record.OWRITE_PREFSUPP + lnk.record.OWRITE_SPARE1,
              6);
    EXPECT_EQ(lnk.record.OWRITE_SELL1 + lnk.record.OWRITE_SELL2 + lnk.record.OWRITE_SELL3 +
                  lnk.record.OWRITE_SELL4 + lnk.record.OWRITE_SELL5 + lnk.record.OWRITE_SELL6,
              0);
    // Row 120 must also survive conversion, although the rows start-up adds are not expected to
    // include it.
    lnk.record.ID = 120;
    EXPECT_TRUE(lnk.get(lnk.key("K_ID")).ok());
    EXPECT_TRUE(presenter.shown().empty());
}

// completeDefinition replaces a KORVO stock name with KVSTOCK.TPS and gives the path a trailing
// "/". For Torquely it gives TQSTOCK.TPS without adding a second "/". For NOT LINKED it clears the
// stock name.
TEST_F(LinkedTest, SettingsFormRulesAndFileNames) {
    start();
    LnkRecord link{0, "KORVO", "Shop", "/srv/korvo", "OTHER.TPS"};
    completeDefinition(link);
    EXPECT_EQ(link.STOCKNAME, "KVSTOCK.TPS");
    EXPECT_EQ(link.DATAPATH, "/srv/korvo/");
    link.PROG_NAME = "Torquely";
    completeDefinition(link);
    EXPECT_EQ(link.STOCKNAME, "TQSTOCK.TPS");
    EXPECT_EQ(link.DATAPATH, "/srv/korvo/");
    link.PROG_NAME = "NOT LINKED";
    completeDefinition(link);
    EXPECT_EQ(link.STOCKNAME, "");

    // exportOptionControls decides from the stock file name alone: Torquely offers no sub-group
    // option, KORVO offers a preferred supplier, and an unknown name offers nothing.
    EXPECT_FALSE(exportOptionControls("TQSTOCK.TPS").subGroup);
    EXPECT_TRUE(exportOptionControls("TQSTOCK.TPS").any);
    EXPECT_TRUE(exportOptionControls("KVSTOCK.TPS").preferredSupplier);
    EXPECT_FALSE(exportOptionControls("MYSTOCK.TPS").any);
    // 100 counts as a system definition and 101 does not.
    EXPECT_TRUE(isSystemDefinition(100));
    EXPECT_FALSE(isSystemDefinition(101));
    core::TableContext context;
    // After the records start-up writes, the next free link id is 105.
    EXPECT_EQ(nextLinkId(context), 105);

    // File paths are DATAPATH joined with each file's name. A KORVO set has no Torquely STK file,
    // a Torquely set has no ASTK file, and a NOT LINKED set has no stock file at all.
    const LinkedFileSet korvo(LnkRecord{103, "KORVO", "", "/k/", "KVSTOCK.TPS"});
    EXPECT_EQ(korvo.path(LinkedFile::ASTK), "/k/KVSTOCK.TPS");
    EXPECT_EQ(korvo.path(LinkedFile::GRP), "/k/KVCATGRP.TPS");
    EXPECT_FALSE(korvo.has(LinkedFile::STK));
    const LinkedFileSet torquely(LnkRecord{101, "Torquely", "", "/t/", "TQSTOCK.TPS"});
    EXPECT_EQ(torquely.path(LinkedFile::STK), "/t/TQSTOCK.TPS");
    EXPECT_FALSE(torquely.has(LinkedFile::ASTK));
    EXPECT_FALSE(LinkedFileSet(LnkRecord{100, "NOT LINKED", "", "", ""}).stockFile().has_value());
}

// linkTo on an empty folder must fail with a LINK ERROR naming KORVO and leave the linked id at
// 100. Once the demo is written, linkTo must succeed, set the id to 103 and raise the link
// generation. Deleting the stock file afterwards must make the next lookup drop the link: found is
// false, the id returns to 100, a LINK ERROR is shown and no active link remains.
TEST_F(LinkedTest, LinkToTestsTheStockFileAndDropsBackWhenItGoes) {
    start();
    const std::string korvoDir = dir.file("korvo");
    LnkRecord korvo = definition(103, korvoDir);
    EXPECT_FALSE(linkTo(korvo));
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].title, "LINK ERROR");
    EXPECT_EQ(presenter.shown()[0].text.rfind("Unable to Link to KORVO ", 0), 0u);
    EXPECT_EQ(linkedId(), 100);

    ASSERT_TRUE(testsupport::writeKorvoDemo(korvoDir, 300).ok());
    // Taken before linking so the test can see a successful linkTo raise the generation.
    const int generation = linkGeneration();
    EXPECT_TRUE(linkTo(korvo));
    EXPECT_EQ(linkedId(), 103);
    EXPECT_GT(linkGeneration(), generation);
    ASSERT_TRUE(activeLink().has_value());

    std::filesystem::remove(korvoDir + "/KVSTOCK.TPS");
    LinkedStock stock(activeLink());
    const LinkedStockSummary summary = stock.lookup("45-0016438-G");
    EXPECT_FALSE(summary.found);
    EXPECT_FALSE(stock.linked());
    EXPECT_EQ(linkedId(), 100);
    EXPECT_EQ(presenter.shown().back().title, "LINK ERROR");
    EXPECT_FALSE(activeLink().has_value());
}

// Looks up a KORVO item stored in lower case by its upper-case code, then checks that the
// locations, alternates, creditors and the locations option read from the linked files.
TEST_F(LinkedTest, SummaryAndViewsOfKorvoMatchCodesWithoutRegardToCase) {
    start();
    const std::string korvoDir = dir.file("korvo");
    ASSERT_TRUE(testsupport::writeKorvoDemo(korvoDir, 300).ok());
    ASSERT_TRUE(linkTo(definition(103, korvoDir)));
    const auto link = activeLink();
    const LinkedFileSet& files = link->files;

    // The demo stores item 7 in lower case; look it up in upper case.
    std::unique_ptr<LinkedTable> astk;
    ASSERT_TRUE(LinkedTable::open(LinkedFile::ASTK, files.path(LinkedFile::ASTK), astk).ok());
    // Eight next() calls from here land on item 7, since the first call lands on item 0.
    astk->table().setKey(-1);
    for (int i = 0; i <= 7; ++i)
        ASSERT_TRUE(astk->table().next().ok());
    const std::string stored = astk->text("CODE");
    std::string upper = stored;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Only meaningful if the stored code holds lower-case letters; otherwise the upper-case lookup
    // would prove nothing about case.
    ASSERT_NE(stored, upper);

    LinkedStock stock(activeLink());
    const LinkedStockSummary summary = stock.lookup(upper);
    ASSERT_TRUE(summary.found);
    EXPECT_EQ(summary.DESC, astk->text("DESC"));
    // The summary's sixth price comes from PRICE_6, its last cost from L_COST_INCTX and its
    // location from BIN_NO.
    EXPECT_EQ(summary.PRICE[5], astk->number("PRICE_6"));
    EXPECT_EQ(summary.LASTCOST, astk->number("L_COST_INCTX"));
    EXPECT_EQ(summary.LOCATION, astk->text("BIN_NO"));
    EXPECT_FALSE(stock.lookup("NO-SUCH-PART").found);

    // Item 7 is not one of every third; item 6 is, item 0 has alternates.
    std::vector<StockLocationRow> locations;
    // Item 7 has no other locations, and the call must still succeed with an empty list.
    ASSERT_TRUE(stockLocations(files, upper, locations).ok());
    EXPECT_TRUE(locations.empty());
    astk->table().setKey(-1);
    ASSERT_TRUE(astk->table().next().ok());
    std::string first = astk->text("CODE");
    for (char& c : first)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The first item, looked up in lower case, has three locations, MAIN STORE first and BRANCH
    // last, and one alternate whose code starts "ALT-".
    ASSERT_TRUE(stockLocations(files, first, locations).ok());
    ASSERT_EQ(locations.size(), 3u);
    EXPECT_EQ(locations[0].location, "MAIN STORE");
    EXPECT_EQ(locations[2].location, "BRANCH");
    std::vector<AlternateStockRow> alternates;
    ASSERT_TRUE(alternateStock(files, first, alternates).ok());
    ASSERT_EQ(alternates.size(), 1u);
    EXPECT_EQ(alternates[0].code.rfind("ALT-", 0), 0u);
    EXPECT_TRUE(stockLocationsAllowed(files).allowed);

    std::vector<CreditorRow> suppliers;
    // All 40 demo creditors, ordered by name.
    ASSERT_TRUE(contacts(files, LinkedFile::ACR, CreditorOrder::Name, suppliers).ok());
    ASSERT_EQ(suppliers.size(), 40u);
    EXPECT_LE(suppliers[0].name, suppliers[1].name);

    std::unique_ptr<LinkedTable> control;
    ASSERT_TRUE(LinkedTable::open(LinkedFile::ACTL, files.path(LinkedFile::ACTL), control).ok());
    control->table().setKey(-1);
    ASSERT_TRUE(control->table().next().ok());
    // With OPTIONS_29 cleared, locations are not allowed and no error is given. Only a missing
    // control file gives an error.
    control->setInteger("OPTIONS_29", 0);
    ASSERT_TRUE(control->table().put().ok());
    EXPECT_FALSE(stockLocationsAllowed(files).allowed);
    EXPECT_TRUE(stockLocationsAllowed(files).error.empty());
    std::filesystem::remove(files.path(LinkedFile::ACTL));
    EXPECT_FALSE(stockLocationsAllowed(files).error.empty());
}

// Adds a Torquely record with a 15-character code and finds it by an 18-character lower-case code.
// The lookup matches on the first 15 characters, here "abcdefghijklmno", ignoring case. The
// summary's third price must be UNIT_3, prices 4 to 6 must be zero, and the cost and on-hand
// quantity must come from COST and ON_HAND.
TEST_F(LinkedTest, TorquelySummaryHasThreePrices) {
    start();
    const std::string folder = dir.file("tq");
    ASSERT_TRUE(testsupport::writeTorquelyDemo(folder, 50).ok());
    ASSERT_TRUE(linkTo(definition(101, folder)));
    std::unique_ptr<LinkedTable> stk;
    ASSERT_TRUE(LinkedTable::open(LinkedFile::STK, folder + "/TQSTOCK.TPS", stk).ok());
    // Torquely codes are 15 characters: a longer catalogue code finds its first 15.
    stk->clear();
    stk->setText("CODE", "ABCDEFGHIJKLMNO");
    stk->setNumber("UNIT_1", 12.5);
    stk->setNumber("UNIT_3", 9.25);
    stk->setNumber("COST", 7);
    stk->setNumber("ON_HAND", 4);
    ASSERT_TRUE(stk->table().add().ok());
    LinkedStock stock(activeLink());
    const LinkedStockSummary summary = stock.lookup("abcdefghijklmnoPQR");
    ASSERT_TRUE(summary.found);
    EXPECT_EQ(summary.PRICE[2], stk->number("UNIT_3"));
    EXPECT_GT(summary.PRICE[0], 0);
    EXPECT_EQ(summary.PRICE[3] + summary.PRICE[4] + summary.PRICE[5], 0);
    EXPECT_EQ(summary.LASTCOST, stk->number("COST"));
    EXPECT_EQ(summary.INSTKQTY, stk->number("ON_HAND"));
}

} // namespace
