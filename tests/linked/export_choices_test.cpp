// The one check of an export's defaults, as the window and the command line make it.

#include "linked/export_choices.h"
#include "stock_export_fixture.h"

using namespace linked;
using linkedtest::StockExportTest;

namespace {

class ExportChoicesTest : public StockExportTest {
protected:
    ExportChoices choices;
    void SetUp() override {
        StockExportTest::SetUp();
        LinkedFile failed{};
        ASSERT_TRUE(loadExportChoices(LinkedFileSet(link()), choices, failed).ok());
    }
    std::optional<DefaultsProblem> check(DefaultsMode mode, ExportSettings& chosen) {
        return checkExportSettings(LinkedFileSet(link()), choices, mode, chosen);
    }
};

TEST_F(ExportChoicesTest, TheDefaultsOfAPriceFileKorvoLacksAreRefused) {
    // The window's defaults: the stock group is the price file's name, "SHOP".
    ExportSettings defaults = exportDefaults(link(), core::SetRecord{}, priceFile);
    ASSERT_EQ(defaults.stockGroup, "SHOP");
    const auto problem = check(DefaultsMode::Export, defaults);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->field, DefaultsField::StockGroup);
    EXPECT_EQ(problem->text, "SHOP is not a stock group of the linked program.");
    // A price update uses no group: the same defaults go.
    EXPECT_FALSE(check(DefaultsMode::PriceUpdate, defaults));
    // No group at all is a choice too.
    defaults.stockGroup = " ";
    EXPECT_FALSE(check(DefaultsMode::Export, defaults));
}

TEST_F(ExportChoicesTest, CodesFoundAreTakenAsKorvoStoresThem) {
    ExportSettings chosen = settings();
    chosen.preferredSupplier = " s1003 ";
    chosen.stockGroup = "g1";
    chosen.subGroup = "sg2";
    chosen.priceGroup = "retl";
    EXPECT_FALSE(check(DefaultsMode::Export, chosen));
    EXPECT_EQ(chosen.preferredSupplier, "S1003");
    EXPECT_EQ(chosen.stockGroup, "G1");
    EXPECT_EQ(chosen.subGroup, "SG2");
    EXPECT_EQ(chosen.priceGroup, "RETL");
}

TEST_F(ExportChoicesTest, SupplierSubGroupAndLedgersAreCheckedWhereTheRunUsesThem) {
    ExportSettings chosen = settings();
    chosen.preferredSupplier = "ZZZ";
    auto problem = check(DefaultsMode::PriceUpdate, chosen);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->field, DefaultsField::Supplier);
    EXPECT_EQ(problem->text, "ZZZ is not a supplier of the linked program.");

    chosen = settings();
    chosen.preferredSupplier.clear();
    EXPECT_FALSE(check(DefaultsMode::Export, chosen));
    problem = check(DefaultsMode::CatalogueExport, chosen);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->field, DefaultsField::Supplier);

    chosen = settings();
    chosen.subGroup = "NOSUB";
    EXPECT_EQ(check(DefaultsMode::Export, chosen)->field, DefaultsField::SubGroup);
    EXPECT_FALSE(check(DefaultsMode::CatalogueExport, chosen)); // it has no sub-group

    // The demo's accounts stop at 1042, 6022 and 7022.
    chosen = settings();
    chosen.revenueLedger = 6023;
    problem = check(DefaultsMode::Export, chosen);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->field, DefaultsField::RevenueLedger);
    EXPECT_EQ(problem->text,
              "6023 is not one of the linked program's revenue accounts (6020 to 6029).");
    chosen.revenueLedger = 4000; // an account, but not a parts-sales one
    EXPECT_EQ(check(DefaultsMode::Export, chosen)->field, DefaultsField::RevenueLedger);
    EXPECT_FALSE(check(DefaultsMode::PriceUpdate, chosen));
}

} // namespace
