/*
 * Tests exportStock and exportKorvoCatalogue against the fixture's KORVO folder. They cover a new
 * stock record's defaults, groups, ledgers and prices, and an existing record keeping what its
 * overwrite flags leave out. They also cover a price update that only touches parts already
 * stocked, a catalogue export that adds its rows once, a stop at the first progress report, and a
 * Torquely record's defaults. Exported prices are compared with pricesOf, rounded to two, three or
 * four places.
 */
#include "stock_export_fixture.h"

using namespace linked;
using linkedtest::StockExportTest;

namespace {

// Exports two new parts. NEW-1 must take the fixed codes, the chosen groups and ledgers, and the
// calculated prices. NEW-2, which the price file supersedes, must also carry that supersession.
TEST_F(StockExportTest, NewKorvoStockRecordTakesTheDefaultsGroupsLedgersAndChosenPrices) {
    const ExportOutcome outcome =
        exportStock(priceFile, active(), settings(), StockRun::Export, {"NEW-2", "NEW-1"}, {});
    ASSERT_TRUE(outcome.error.empty()) << outcome.error;
    EXPECT_EQ(outcome.counts.added, 2);
    EXPECT_TRUE(outcome.writeErrors.empty());

    const auto astk = stockRecord("NEW-1");
    const core::PriceGroup prices = pricesOf("NEW-1");
    EXPECT_EQ(astk->text("STATUS"), "A");
    EXPECT_EQ(astk->text("SS_AUTO"), "N");
    EXPECT_EQ(astk->text("TCLASS"), "S");
    EXPECT_EQ(astk->text("PRICES_PER"), "Each");
    EXPECT_EQ(astk->integer("GST"), 1);
    EXPECT_EQ(astk->text("BARCODE"), "BCNEW-1");
    EXPECT_EQ(astk->text("S_GROUP"), "G1");
    EXPECT_EQ(astk->text("SUBGRP"), "SG2");
    EXPECT_EQ(astk->text("PRICE_GRP"), "RETL");
    EXPECT_EQ(astk->text("PREFSUP"), "S1003");
    EXPECT_EQ(astk->integer("GLCODE"), 1041);
    EXPECT_EQ(astk->integer("RGLCODE"), 6021);
    EXPECT_EQ(astk->integer("EGLCODE"), 7021);
    // PRICE_1 must match the first sell price including tax to three places, and RETAIL must copy
    // it. PRICE_2 stays 0 because the second sell flag is off.
    EXPECT_EQ(astk->decimal("PRICE_1").toString(3),
              runtime::Decimal::fromDouble(prices.SELL_INC[0]).toString(3));
    EXPECT_EQ(astk->decimal("RETAIL"), astk->decimal("PRICE_1"));
    EXPECT_EQ(astk->number("PRICE_2"), 0);
    EXPECT_EQ(astk->decimal("PRICE_6").toString(3),
              runtime::Decimal::fromDouble(prices.SELL_INC[5]).toString(3));
    // The cost excluding tax fills both L_COST_EXTX and VAL_AV_LAST. CAT_PRICE takes the list
    // price of 100.37 unrounded.
    EXPECT_EQ(astk->decimal("L_COST_EXTX").toString(4),
              runtime::Decimal::fromDouble(prices.COST_EX).toString(4));
    EXPECT_EQ(astk->decimal("VAL_AV_LAST"), astk->decimal("L_COST_EXTX"));
    EXPECT_EQ(astk->number("CAT_PRICE"), 100.37);

    // A superseded part whose stock record has no supersession yet.
    const auto superseded = stockRecord("NEW-2");
    // NEW-2's SUPER of NEW-3 becomes SS_CODE, with STATUS S and SS_AUTO Y, where NEW-1 got A and
    // N.
    EXPECT_EQ(superseded->text("SS_CODE"), "NEW-3");
    EXPECT_EQ(superseded->text("STATUS"), "S");
    EXPECT_EQ(superseded->text("SS_AUTO"), "Y");
}

TEST_F(StockExportTest, ExistingRecordKeepsWhatItsFlagsDoNotOverwrite) {
    const auto before = stockRecord(stockedCode);
    // Compared as the raw stored value, so any change to PRICE_2, even in rounding, would fail.
    const auto price2 =
        before->table()
            .record()[static_cast<std::size_t>(before->table().spec().fieldIndex("PRICE_2"))];
    const std::string bin = before->text("BIN_NO");
    const std::string barcode = before->text("BARCODE");
    const ExportOutcome outcome =
        exportStock(priceFile, active(), settings(), StockRun::Export, {stockedCode}, {});
    EXPECT_EQ(outcome.counts.updated, 1);
    EXPECT_EQ(outcome.counts.added, 0);
    const auto after = stockRecord(stockedCode);
    EXPECT_EQ(after->table()
                  .record()[static_cast<std::size_t>(after->table().spec().fieldIndex("PRICE_2"))],
              price2);
    EXPECT_EQ(after->decimal("PRICE_1").toString(3),
              runtime::Decimal::fromDouble(pricesOf(stockedCode).SELL_INC[0]).toString(3));
    EXPECT_EQ(after->text("BIN_NO"), bin);
    EXPECT_EQ(after->text("BARCODE"), barcode);
    EXPECT_EQ(after->text("DESC"), before->text("DESC"));
}

// A price update with no tags reads all three parts. It updates only the stocked one, skips the
// two without stock records and adds none. Groups, sub-groups, price group and ledgers stay as
// they were, even with the group and sub-group overwrite flags set.
TEST_F(StockExportTest, PriceUpdateNeverAddsNorChangesGroupsOrLedgers) {
    const long long stocked = records(LinkedFile::ASTK);
    const auto before = stockRecord(stockedCode);
    ExportSettings other = settings();
    other.stockGroup = "G9";
    other.subGroup = "SG4";
    other.assetLedger = 1042;
    other.overwrite.group = other.overwrite.subGroup = true;
    const ExportOutcome outcome =
        exportStock(priceFile, active(), other, StockRun::PriceUpdate, {}, {});
    EXPECT_EQ(outcome.counts.read, 3);
    EXPECT_EQ(outcome.counts.updated, 1);
    EXPECT_EQ(outcome.counts.skipped, 2);
    EXPECT_EQ(records(LinkedFile::ASTK), stocked);
    const auto after = stockRecord(stockedCode);
    for (const char* field : {"S_GROUP", "SUBGRP", "PRICE_GRP"})
        EXPECT_EQ(after->text(field), before->text(field)) << field;
    for (const char* field : {"GLCODE", "RGLCODE", "EGLCODE"})
        EXPECT_EQ(after->integer(field), before->integer(field)) << field;
    // Prices are still written: PRICE_3 matches the third sell price.
    EXPECT_EQ(after->decimal("PRICE_3").toString(3),
              runtime::Decimal::fromDouble(pricesOf(stockedCode).SELL_INC[2]).toString(3));
}

TEST_F(StockExportTest, CatalogueExportAddsItsRowsOnceAndAStopKeepsWhatWasWritten) {
    const LinkedFileSet files(link());
    // The first catalogue export adds three rows. The second adds none and updates those three,
    // leaving three ACAT rows, one group and one AWSUP row.
    ExportOutcome first = exportKorvoCatalogue(priceFile, files, settings(), {});
    ASSERT_TRUE(first.error.empty()) << first.error;
    EXPECT_EQ(first.counts.added, 3);
    ExportOutcome second = exportKorvoCatalogue(priceFile, files, settings(), {});
    EXPECT_EQ(second.counts.added, 0);
    EXPECT_EQ(second.counts.updated, 3);
    EXPECT_EQ(records(LinkedFile::ACAT), 3);
    EXPECT_EQ(records(LinkedFile::GRP), 1);
    EXPECT_EQ(records(LinkedFile::AWSUP), 1);
    auto grp = table(LinkedFile::GRP);
    grp->table().setKey(-1);
    ASSERT_TRUE(grp->table().next().ok());
    EXPECT_EQ(grp->text("DESCRIPTION"), "STOCK GROUP 1");
    auto acat = table(LinkedFile::ACAT);
    acat->clear();
    acat->setText("SUPPLIER", "S1003");
    acat->setText("STOCK", "NEW-2");
    // NEW-2's catalogue row for supplier S1003 must show its supersession and, as RESELL, its
    // second sell price to two places.
    ASSERT_TRUE(acat->table().get(acat->key("SUPPLIER_ID")).ok());
    EXPECT_EQ(acat->integer("SS_YN"), 1);
    EXPECT_EQ(acat->text("SS_CODE"), "NEW-3");
    EXPECT_EQ(acat->decimal("RESELL").toString(2),
              runtime::Decimal::fromDouble(pricesOf("NEW-2").SELL_INC[1]).toString(2));
    auto awsup = table(LinkedFile::AWSUP);
    awsup->table().setKey(-1);
    ASSERT_TRUE(awsup->table().next().ok());
    EXPECT_EQ(awsup->decimal("PERCENT_4").toString(2), "1.00");
    EXPECT_EQ(awsup->number("PERCENT_5"), 0);

    // Stopped at the first report: the part in hand is written and kept.
    const long long stocked = records(LinkedFile::ASTK);
    // The callback refuses the very first report. The run is therefore cancelled after reading one
    // tag, "GONE", which is not in the price file, so it is skipped and the stock count is
    // unchanged.
    const ExportOutcome stopped =
        exportStock(priceFile, active(), settings(), StockRun::Export, {"NEW-1", "NEW-2", "GONE"},
                    [](long long, int, const std::string&) { return false; });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(stopped.counts.read, 1);
    EXPECT_EQ(stopped.counts.skipped, 1); // "GONE", the last tag, is worked first
    EXPECT_EQ(records(LinkedFile::ASTK), stocked);
}

// A new Torquely record must take Torquely's fixed codes and a cost including tax in both COST and
// AVGCOST. Its LIST must be the first sell price less its tax.
TEST_F(StockExportTest, TorquelyStockTakesItsDefaultsAndThreeSells) {
    const std::string torquely = testsupport::linkDataPath(dir.file("tq"));
    ASSERT_TRUE(testsupport::writeTorquelyDemo(torquely, 5).ok());
    const LnkRecord definition{101, "Torquely", "Torquely", torquely, "TQSTOCK.TPS"};
    const ExportOutcome outcome =
        exportStock(priceFile, ActiveLink{definition, LinkedFileSet(definition)}, settings(),
                    StockRun::Export, {"NEW-1"}, {});
    EXPECT_EQ(outcome.counts.added, 1);
    std::unique_ptr<LinkedTable> stk;
    ASSERT_TRUE(LinkedTable::open(LinkedFile::STK, torquely + "TQSTOCK.TPS", stk).ok());
    stk->clear();
    stk->setText("CODE", "NEW-1");
    ASSERT_TRUE(stk->table().get(stk->key("K_CODE")).ok());
    const core::PriceGroup prices = pricesOf("NEW-1");
    EXPECT_EQ(stk->text("STKTYP"), "P");
    EXPECT_EQ(stk->text("SELLBY"), "Q");
    EXPECT_EQ(stk->text("ALLOW_DISC"), "Y");
    EXPECT_EQ(stk->text("GSTCODE"), "A");
    // UNIT_2 takes the second sell price even though the settings do not overwrite sell 2, since
    // this record is new.
    EXPECT_EQ(stk->number("UNIT_2"), prices.SELL_INC[1]);
    EXPECT_EQ(stk->number("COST"), prices.COST_INC);
    EXPECT_EQ(stk->number("AVGCOST"), prices.COST_INC);
    EXPECT_DOUBLE_EQ(stk->number("LIST"), prices.SELL_INC[0] - prices.SELL_TAX[0]);
}

} // namespace
