#include "pricefile/price_file.h"
#include "pricefile/price_history.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// A save through a form keeps each changed price with "form" as its source; a field
// that is not a price, or a price saved unchanged, keeps nothing.
TEST(PriceHistory, AFormSaveKeepsEachChangedPrice) {
    testsupport::TempDir dir;
    core::TableContext context;
    core::PriceFile file(context, dir.file("SHOP.TPS"));
    file.CAT.record.CODE = "F-1";
    file.CAT.record.SELL = 10;
    file.CAT.record.COST = 4;
    ASSERT_TRUE(file.CAT.add().ok());
    core::PriceHistory history(context, file.CAT);
    ASSERT_TRUE(history.keep("form").ok());
    file.CAT.record.SELL = 12.5;
    file.CAT.record.SELL6 = 1;
    file.CAT.record.DESC = "RENAMED";
    ASSERT_TRUE(file.CAT.put().ok());
    ASSERT_TRUE(file.CAT.put().ok());
    const auto changes = history.of("F-1");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].SOURCE, "form");
    EXPECT_EQ(changes[0].FIELD == "SELL" ? changes[0].OLD : changes[1].OLD, 10);
    EXPECT_EQ(changes[0].FIELD == "SELL6" ? changes[0].NEW : changes[1].NEW, 1);
    EXPECT_FALSE(changes[0].STATION.empty());
    EXPECT_TRUE(history.of("F-2").empty());
    ASSERT_TRUE(history.keep("").ok()); // stopped: nothing more is kept
    file.CAT.record.COST = 5;
    ASSERT_TRUE(file.CAT.put().ok());
    EXPECT_EQ(history.of("F-1").size(), 2u);
}

} // namespace
