#include "frame/startup.h"
#include "linked/link_table.h"
#include "linked/linked_file_set.h"
#include "linked/linked_table.h"
#include "linked/stock_export.h"
#include "linked_demo.h"
#include "pricefile/price_file.h"
#include "pricing/price_calculator.h"
#include "runtime/messages.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace linked;

namespace {

// A price file of a few parts beside a small KORVO data folder.
class StockExportTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    runtime::ScriptedPresenter presenter;
    std::string priceFile = dir.file("SHOP.TPS");
    std::string korvo = testsupport::linkDataPath(dir.file("korvo"));
    std::string stockedCode; // a code the demo stock holds

    void SetUp() override {
        core::startUp(dir.path().string(), dir.file("state/pricedex.ini"),
                      core::StartupSteps{{}, {}, {ensureLinkRecords}});
        ASSERT_TRUE(testsupport::writeKorvoDemo(korvo, 30).ok());
        auto stock = table(LinkedFile::ASTK);
        stock->table().setKey(stock->key("CODE_KEY"));
        ASSERT_TRUE(stock->table().next().ok());
        stockedCode = stock->text("CODE");
        core::TableContext context;
        core::PriceFile file(context, priceFile);
        file.MKU.record = core::MkuRecord{};
        file.MKU.record.CODE = "*";
        file.MKU.record.RATE = 30;
        ASSERT_TRUE(file.MKU.add().ok());
        file.TAX.record = core::TaxRecord{"*", 10, 0};
        ASSERT_TRUE(file.TAX.add().ok());
        addPart(file, "NEW-1", "");
        addPart(file, "NEW-2", "NEW-3");
        addPart(file, stockedCode, "");
    }
    void addPart(core::PriceFile& file, const std::string& code, const std::string& super) {
        file.CAT.record = core::CatRecord{};
        file.CAT.record.CODE = code;
        file.CAT.record.DESC = "EXPORTED " + code;
        file.CAT.record.BARCODE = "BC" + code;
        file.CAT.record.LIST = 100.37;
        file.CAT.record.COST = 61.2345;
        file.CAT.record.SUPER = super;
        ASSERT_TRUE(file.CAT.add().ok());
    }
    std::unique_ptr<LinkedTable> table(LinkedFile file) {
        std::unique_ptr<LinkedTable> opened;
        const LinkedFileSet files(link());
        EXPECT_TRUE(LinkedTable::open(file, files.path(file), opened).ok());
        return opened;
    }
    LnkRecord link() const { return LnkRecord{103, "KORVO", "KORVO", korvo, "KVSTOCK.TPS"}; }
    ActiveLink active() const { return ActiveLink{link(), LinkedFileSet(link())}; }
    ExportSettings settings() const {
        ExportSettings chosen;
        chosen.preferredSupplier = "S1003";
        chosen.priceGroup = "RETL";
        chosen.stockGroup = "G1";
        chosen.subGroup = "SG2";
        chosen.assetLedger = 1041;
        chosen.revenueLedger = 6021;
        chosen.expenseLedger = 7021;
        chosen.overwrite.sell = {true, false, true, true, true, true};
        return chosen;
    }
    core::PriceGroup pricesOf(const std::string& code) {
        core::TableContext context;
        core::PriceFile file(context, priceFile);
        file.CAT.record.CODE = code;
        EXPECT_TRUE(file.CAT.get(file.CAT.key("K_CODE")).ok());
        return core::PriceCalculator(file).calculate(file.CAT.record);
    }
    std::unique_ptr<LinkedTable> stockRecord(const std::string& code) {
        auto stock = table(LinkedFile::ASTK);
        stock->clear();
        stock->setText("CODE", code);
        EXPECT_TRUE(stock->table().get(stock->key("CODE_KEY")).ok()) << code;
        return stock;
    }
    long long records(LinkedFile file) { return table(file)->table().records(); }
};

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
    EXPECT_EQ(astk->decimal("PRICE_1").toString(3),
              runtime::Decimal::fromDouble(prices.SELL_INC[0]).toString(3));
    EXPECT_EQ(astk->decimal("RETAIL"), astk->decimal("PRICE_1"));
    EXPECT_EQ(astk->number("PRICE_2"), 0);
    EXPECT_EQ(astk->decimal("PRICE_6").toString(3),
              runtime::Decimal::fromDouble(prices.SELL_INC[5]).toString(3));
    EXPECT_EQ(astk->decimal("L_COST_EXTX").toString(4),
              runtime::Decimal::fromDouble(prices.COST_EX).toString(4));
    EXPECT_EQ(astk->decimal("VAL_AV_LAST"), astk->decimal("L_COST_EXTX"));
    EXPECT_EQ(astk->number("CAT_PRICE"), 100.37);

    // A superseded part whose stock record has no supersession yet.
    const auto superseded = stockRecord("NEW-2");
    EXPECT_EQ(superseded->text("SS_CODE"), "NEW-3");
    EXPECT_EQ(superseded->text("STATUS"), "S");
    EXPECT_EQ(superseded->text("SS_AUTO"), "Y");
}

TEST_F(StockExportTest, ExistingRecordKeepsWhatItsFlagsDoNotOverwrite) {
    const auto before = stockRecord(stockedCode);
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
    EXPECT_EQ(after->decimal("PRICE_3").toString(3),
              runtime::Decimal::fromDouble(pricesOf(stockedCode).SELL_INC[2]).toString(3));
}

TEST_F(StockExportTest, CatalogueExportAddsItsRowsOnceAndAStopKeepsWhatWasWritten) {
    const LinkedFileSet files(link());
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
    const ExportOutcome stopped =
        exportStock(priceFile, active(), settings(), StockRun::Export, {"NEW-1", "NEW-2", "GONE"},
                    [](long long, int, const std::string&) { return false; });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(stopped.counts.read, 1);
    EXPECT_EQ(stopped.counts.skipped, 1); // "GONE", the last tag, is worked first
    EXPECT_EQ(records(LinkedFile::ASTK), stocked);
}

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
    EXPECT_EQ(stk->number("UNIT_2"), prices.SELL_INC[1]);
    EXPECT_EQ(stk->number("COST"), prices.COST_INC);
    EXPECT_EQ(stk->number("AVGCOST"), prices.COST_INC);
    EXPECT_DOUBLE_EQ(stk->number("LIST"), prices.SELL_INC[0] - prices.SELL_TAX[0]);
}

} // namespace
