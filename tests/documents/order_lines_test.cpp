/*
 * Checks the order-line rules: how recalculatePartsLine derives weight, hazard flag, unit, tax and
 * total from a part and its prices, and the small helpers for minimum quantities, air-freight
 * limits and no-charge orders. It also checks that quickOrderPart merges repeat entries for one
 * part into one stored line and updates the stored order header's totals. The second test starts
 * up a throwaway data folder, so stockOrderMinValue and the tables are read from it.
 */
#include "documents/document_numbers.h"
#include "documents/document_types.h"
#include "documents/order_lines.h"
#include "frame/startup.h"
#include "pricefile/table_names.h"
#include "runtime/ini_file.h"
#include "runtime/messages.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace documents;

namespace {

// Builds a catalogue record holding only the fields the line code reads here; the description is
// always "PART " plus the code, which the first test expects to find copied into the line's DESC.
core::CatRecord part(const std::string& code, const std::string& spare, int minOrder = 0) {
    core::CatRecord record;
    record.CODE = code;
    record.DESC = "PART " + code;
    record.SPARE = spare;
    record.MIN_ORDER = minOrder;
    return record;
}

TEST(OrderLines, PartsLinesFollowTheirPartQuantityAndChoices) {
    // A hazardous part of 1.25 kg, ordered four times.
    LineRecord line;
    line.QTY = 4;
    const LinePrices prices{20.0, 2.0, 10.0};
    recalculatePartsLine(line, part("H1", "H000012500"), prices, false, std::nullopt);
    // WEIGHT is the part's weight times QTY, 1.25 × 4 = 5. With prices {20, 2, 10} the unit is 20,
    // tax 8, and TOTAL 80 = 20 × 4, which leaves the tax out.
    EXPECT_DOUBLE_EQ(line.WEIGHT, 5.0);
    EXPECT_EQ(line.HAZARDOUS, "H");
    EXPECT_DOUBLE_EQ(line.UNIT, 20);
    EXPECT_DOUBLE_EQ(line.TAX, 8);
    EXPECT_DOUBLE_EQ(line.TOTAL, 80);
    EXPECT_EQ(line.DESC, "PART H1");

    // A typed unit takes the part's tax rate; tax-exempt orders carry none; discount off the unit.
    line.DISC = 10;
    recalculatePartsLine(line, part("H1", "H000012500"), prices, false, 30.0);
    // With a typed unit of 30 and DISC 10, TOTAL is 30 × 0.9 × 4 = 108, while TAX 12 is 10% of 30
    // × 4, taken before the discount.
    EXPECT_DOUBLE_EQ(line.UNIT, 30);
    EXPECT_DOUBLE_EQ(line.TAX, 12);
    EXPECT_DOUBLE_EQ(line.TOTAL, 108);
    recalculatePartsLine(line, part("H1", "H000012500"), prices, true, 30.0);
    EXPECT_DOUBLE_EQ(line.TAX, 0);
    // NOCHARGE zeroes unit and total even though prices are still passed in; the part changes as
    // well, and HAZARDOUS follows its spare text.
    line.NOCHARGE = 1;
    recalculatePartsLine(line, part("P2", "X12"), prices, false, std::nullopt);
    EXPECT_DOUBLE_EQ(line.UNIT, 0);
    EXPECT_DOUBLE_EQ(line.TOTAL, 0);
    EXPECT_EQ(line.HAZARDOUS, "X");
    EXPECT_FALSE(orderSpare("X12AB").weightKg.has_value());
    EXPECT_FALSE(orderSpare("").hazardous);

    // A value comes back only when a quantity must be raised: 2 under a minimum of 6 gives 6, an
    // equal quantity gives none, and a minimum of 0 means no minimum.
    EXPECT_EQ(raisedToMinimum(2, 6), 6.0);
    EXPECT_FALSE(raisedToMinimum(6, 6).has_value());
    EXPECT_FALSE(raisedToMinimum(2, 0).has_value());

    EXPECT_TRUE(hazardousByAir("AIR", true));
    EXPECT_FALSE(hazardousByAir("ROAD", true));
    EXPECT_FALSE(hazardousByAir("AIR", false));
    // The weight limit is inclusive: 4.5 against 4.5 counts as excess, 4.49 does not, and nothing
    // sent by road counts.
    EXPECT_TRUE(excessWeightByAir("AIR", 4.5, 4.5));
    EXPECT_FALSE(excessWeightByAir("AIR", 4.49, 4.5));
    EXPECT_FALSE(excessWeightByAir("ROAD", 9, 4.5));

    // With the first and third arguments fixed, the second decides: 1500 refuses no-charge and 900
    // allows it.
    EXPECT_FALSE(noChargeAllowed(6000, 1500, 5000));
    EXPECT_TRUE(noChargeAllowed(6000, 900, 5000));
}

TEST(OrderLines, QuickOrderAddsToTheLineOfTheSamePart) {
    testsupport::TempDir dir;
    runtime::ScriptedPresenter presenter;
    core::startUp(dir.path().string(), dir.file("state/pricedex.ini"),
                  core::StartupSteps{{}, {}, {ensureDocumentTypes}});
    // Without a setting the minimum is 5000. Writing 750 to the folder's pricedex.ini changes the
    // next read, so the value is not fixed at start-up.
    EXPECT_DOUBLE_EQ(stockOrderMinValue(), 5000);
    runtime::IniFile ini(dir.file("pricedex.ini"));
    ini.set("Main", "StockOrderMinValue", "750");
    ASSERT_TRUE(ini.save());
    EXPECT_DOUBLE_EQ(stockOrderMinValue(), 750);

    core::TableContext context;
    OrhRecord header;
    header.DOCNO = runtime::Decimal::fromScaled(nextDocumentNumber(context, kOrderType), 0);
    header.DOCTYPE = kOrderType;
    {
        core::OpenedTable<OrhRecord> orders(context, core::systemTableName("ORH_FILE"),
                                            orhLayout());
        // quickOrderPart's totals are later checked on this stored header, found by its DOCNO.
        ASSERT_TRUE(addWithNextId(orders, header));
    }
    const LinePrices prices{20.0, 2.0, 10.0};
    LineRecord line;
    line.CODE = "H1";
    line.QTY = 2;
    recalculatePartsLine(line, part("H1", "H000012500"), prices, false, std::nullopt);
    ASSERT_TRUE(quickOrderPart(context, header, line, prices).ok());
    line.QTY = 3;
    recalculatePartsLine(line, part("H1", "H000012500"), prices, false, std::nullopt);
    // The second quick order for H1 adds to the first line instead of making another: one record,
    // QTY 2 + 3 = 5, WEIGHT 5 × 1.25 = 6.25, TOTAL 5 × 20 = 100 and TAX 10.
    ASSERT_TRUE(quickOrderPart(context, header, line, prices).ok());

    core::OpenedTable<LineRecord> lines(context, core::systemTableName("ORL_FILE"), orlLayout());
    EXPECT_EQ(lines.records(), 1);
    lines.setKey(lines.key("K_ID"));
    ASSERT_TRUE(lines.next().ok());
    EXPECT_DOUBLE_EQ(lines.record.QTY, 5);
    EXPECT_DOUBLE_EQ(lines.record.WEIGHT, 6.25);
    EXPECT_DOUBLE_EQ(lines.record.TOTAL, 100);
    EXPECT_DOUBLE_EQ(lines.record.TAX, 10);

    core::OpenedTable<OrhRecord> orders(context, core::systemTableName("ORH_FILE"), orhLayout());
    orders.record.DOCNO = header.DOCNO;
    ASSERT_TRUE(orders.get(orders.key("K_DOCNO")).ok());
    // The header total includes the tax, 100 + 10 = 110, and HAZARDOUS is 1 because the part on
    // the line is hazardous.
    EXPECT_DOUBLE_EQ(orders.record.TOTAL, 110);
    EXPECT_DOUBLE_EQ(orders.record.WEIGHT, 6.25);
    EXPECT_EQ(orders.record.HAZARDOUS, 1);
}

} // namespace
