/*
 * Fixture for the stock export tests. For each test, SetUp starts the program in a fresh temp
 * folder and writes a 30-item KORVO demo beside SHOP.TPS. That price file holds three parts:
 * NEW-1, NEW-2 (superseded by NEW-3) and stockedCode, the first code in the demo stock's CODE_KEY
 * order. The helpers build the KORVO link, its ActiveLink and a fixed ExportSettings. They also
 * open linked tables afresh on each call, so each read sees what an export committed.
 */
#pragma once

// What the export tests share: a price file of a few parts beside a small KORVO folder.

#include "frame/startup.h"
#include "linked/link_table.h"
#include "linked/linked_file_set.h"
#include "linked/linked_table.h"
#include "linked/stock_export.h"
#include "linked_demo.h"
#include "pricefile/price_file.h"
#include "pricing/price_calculator.h"
#include "runtime/messages.h"
#include "support/price_file_rows.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace linkedtest {
using namespace linked;

// A price file of a few parts beside a small KORVO data folder.
class StockExportTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    runtime::ScriptedPresenter presenter;
    std::string priceFile = dir.file("SHOP.TPS");
    std::string korvo = testsupport::linkDataPath(dir.file("korvo"));
    // The only price-file part that already has a KORVO stock record; set in SetUp.
    std::string stockedCode; // a code the demo stock holds

    void SetUp() override {
        core::startUp(dir.path().string(), dir.file("state/pricedex.ini"),
                      core::StartupSteps{{}, {}, {ensureLinkRecords}});
        ASSERT_TRUE(testsupport::writeKorvoDemo(korvo, 30).ok());
        auto stock = table(LinkedFile::ASTK);
        // The first record in CODE_KEY order gives stockedCode.
        stock->table().setKey(stock->key("CODE_KEY"));
        ASSERT_TRUE(stock->table().next().ok());
        stockedCode = stock->text("CODE");
        core::TableContext context;
        core::PriceFile file(context, priceFile);
        ASSERT_TRUE(testsupport::addUsualRates(file));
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
    // Opens `file` of the KORVO link on each call; an open failure is reported as a failed
    // expectation.
    std::unique_ptr<LinkedTable> table(LinkedFile file) {
        std::unique_ptr<LinkedTable> opened;
        const LinkedFileSet files(link());
        EXPECT_TRUE(LinkedTable::open(file, files.path(file), opened).ok());
        return opened;
    }
    LnkRecord link() const { return LnkRecord{103, "KORVO", "KORVO", korvo, "KVSTOCK.TPS"}; }
    ActiveLink active() const { return ActiveLink{link(), LinkedFileSet(link())}; }
    // Every test's default export choices. Each sell price is overwritten except the second, which
    // is why a new record's PRICE_2 stays 0.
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
    // The part's prices as the price calculator works them out, which is what the exported prices
    // are compared with.
    core::PriceGroup pricesOf(const std::string& code) {
        core::TableContext context;
        core::PriceFile file(context, priceFile);
        file.CAT.record.CODE = code;
        EXPECT_TRUE(file.CAT.get(file.CAT.key("K_CODE")).ok());
        return core::PriceCalculator(file).calculate(file.CAT.record);
    }
    // Fetches the stock record by CODE_KEY and names the code in the failure message if it is
    // missing.
    std::unique_ptr<LinkedTable> stockRecord(const std::string& code) {
        auto stock = table(LinkedFile::ASTK);
        stock->clear();
        stock->setText("CODE", code);
        EXPECT_TRUE(stock->table().get(stock->key("CODE_KEY")).ok()) << code;
        return stock;
    }
    long long records(LinkedFile file) { return table(file)->table().records(); }
};

} // namespace linkedtest
