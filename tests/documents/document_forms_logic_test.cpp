/*
 * Unit tests for the helpers behind the document forms. TypedUnit ties a typed price to the part
 * code it was typed for; deliverTo and clearDelivery copy a customer's address into an order
 * header and blank it again; recalculateEstimateLine prices a line; DocumentContacts finds a
 * supplier code by name. Only the contacts test needs a data folder: it runs startUp in a temp
 * folder and adds names through an OpenedTable before the lookups.
 */
#include "documents/contact_lookups.h"
#include "documents/delivery_address.h"
#include "documents/document_contacts.h"
#include "documents/estimate_lines.h"
#include "documents/typed_unit.h"
#include "frame/startup.h"
#include "pricefile/table_names.h"
#include "runtime/messages.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace documents;

namespace {

TEST(TypedUnit, APriceCountsOnlyForTheCodeItWasTypedFor) {
    TypedUnit chosen;
    chosen.codeIs("PART-A");
    EXPECT_FALSE(chosen.value().has_value());
    // The price is typed after the code is set; repeating the same code keeps that price.
    chosen.typed(351.58);
    chosen.codeIs("PART-A");
    EXPECT_EQ(chosen.value(), 351.58);
    // Another code: the price typed for the first part no longer counts.
    chosen.codeIs("PART-B");
    EXPECT_FALSE(chosen.value().has_value());
    // A price typed after the switch to PART-B counts for PART-B.
    chosen.typed(200);
    EXPECT_EQ(chosen.value(), 200.0);
}

TEST(TypedUnit, AStoredLineKeepsItsPriceUntilItsCodeChanges) {
    LineRecord line;
    line.CODE = "PART-A";
    line.UNIT = 99.5;
    // The stored line's code and UNIT seed the chosen price.
    TypedUnit chosen = TypedUnit::ofStoredLine(line);
    chosen.codeIs("PART-A");
    EXPECT_EQ(chosen.value(), 99.5);
    chosen.codeIs("PART-B");
    EXPECT_FALSE(chosen.value().has_value());
    // Back to the first code: the stored price was dropped with the change.
    chosen.codeIs("PART-A");
    EXPECT_FALSE(chosen.value().has_value());
}

TEST(DeliveryAddress, TheWholeAddressGoesAndComesTogether) {
    CusRecord customer;
    customer.ID = 12;
    customer.NAME = "CÔTE MOTORS";
    customer.ADD1 = "1 MAIN ROAD";
    customer.ADD2 = "NORTH SIDE";
    customer.CITY = "GEELONG";
    customer.STATE = "VIC";
    customer.POSTCODE = "3220";
    OrhRecord order;
    deliverTo(order, customer);
    EXPECT_EQ(order.BRANCHID, "12");
    EXPECT_EQ(order.DEL_NAME, "CÔTE MOTORS");
    EXPECT_EQ(order.DEL_ADD1, "1 MAIN ROAD");
    EXPECT_EQ(order.DEL_ADD2, "NORTH SIDE");
    EXPECT_EQ(order.DEL_ADD3, "GEELONG");
    EXPECT_EQ(order.DEL_STATE, "VIC");
    EXPECT_EQ(order.DEL_PCODE, 3220);
    // A postcode that is not a number gives 0.
    customer.POSTCODE = "N/A";
    deliverTo(order, customer);
    EXPECT_EQ(order.DEL_PCODE, 0);
    // The postcode is stored as a number, so "0800" loses its leading zero and becomes 800.
    customer.POSTCODE = "0800";
    deliverTo(order, customer);
    EXPECT_EQ(order.DEL_PCODE, 800);

    // Clearing resets every field, BRANCHID included, to the defaults of a new OrhRecord.
    clearDelivery(order);
    EXPECT_EQ(order, OrhRecord{});
}

TEST(EstimateLines, ANoChargeItemCostsNothingAndTheLineCarriesItsWeight) {
    core::CatRecord part;
    part.SPARE = "H000012500";
    LineRecord line;
    line.QTY = 4;
    // With QTY 4 the line weight comes out at 5.0 and TOTAL at 4 × 110 = 440.
    recalculateEstimateLine(line, part, {110.0, 10.0, 10.0}, 0);
    EXPECT_DOUBLE_EQ(line.WEIGHT, 5.0);
    EXPECT_NEAR(line.TOTAL, 440, 1e-9);
    line.NOCHARGE = 1;
    // A no-charge line has unit, tax and total zeroed even when 150 is passed as the last
    // argument.
    recalculateEstimateLine(line, part, {110.0, 10.0, 10.0}, 150);
    EXPECT_DOUBLE_EQ(line.UNIT, 0);
    EXPECT_DOUBLE_EQ(line.TAX, 0);
    EXPECT_DOUBLE_EQ(line.TOTAL, 0);
}

TEST(DocumentContacts, ANameFindsItsCodeWithoutRegardToCase) {
    testsupport::TempDir dir;
    runtime::ScriptedPresenter presenter;
    core::startUp(dir.path().string(), dir.file("state/pricedex.ini"), core::StartupSteps{});
    core::TableContext context;
    core::OpenedTable<NamRecord> names(context, core::systemTableName("NAM_FILE"), namLayout());
    for (const auto& [id, name] : {std::pair{4, "ACME SUPPLIES"}, std::pair{9, "BOMBARDIER"}}) {
        names.record = NamRecord{};
        names.record.ID = id;
        names.record.NAME = name;
        ASSERT_TRUE(names.add().ok());
    }
    DocumentContacts suppliers(context);
    // Case and surrounding spaces are ignored, but a partial name or an empty name finds nothing.
    EXPECT_EQ(suppliers.codeByName("acme supplies"), std::string("4"));
    EXPECT_EQ(suppliers.codeByName("  Bombardier "), std::string("9"));
    EXPECT_FALSE(suppliers.codeByName("ACME").has_value());
    EXPECT_FALSE(suppliers.codeByName("").has_value());
}

} // namespace
