#include "pricing/price_calculator.h"
#include "pricing/what_if.h"
#include "support/temp_dir.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// 300 parts over markup codes M1 and M2 (some with none, falling back to "*"), discount
// code D on every third; the what-if must agree with pricing every part again after
// the same changes are really made.
class WhatIfTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string path = dir.file("SHOP.TPS");

    void SetUp() override {
        core::TableContext context;
        core::PriceFile file(context, path);
        for (int i = 0; i < 300; ++i) {
            file.CAT.record = core::CatRecord{};
            file.CAT.record.CODE = "W" + std::to_string(1000 + i);
            file.CAT.record.LIST = 5 + i * 1.37;
            file.CAT.record.COST = 2 + i * 0.61;
            file.CAT.record.MARKUP_CODE = i % 3 == 0 ? "M1" : i % 3 == 1 ? "M2" : "";
            file.CAT.record.DISC_CODE = i % 3 == 0 ? "D" : "";
            ASSERT_TRUE(file.CAT.add().ok());
        }
        for (const auto& [code, rate] :
             {std::pair{"M1", 20.0}, std::pair{"M2", 35.0}, std::pair{"*", 10.0}}) {
            file.MKU.record = core::MkuRecord{};
            file.MKU.record.CODE = code;
            file.MKU.record.RATE = rate;
            ASSERT_TRUE(file.MKU.add().ok());
        }
        file.DIS.record = core::DisRecord{"D", 5, 0};
        ASSERT_TRUE(file.DIS.add().ok());
        file.TAX.record = core::TaxRecord{"*", 10, 0};
        ASSERT_TRUE(file.TAX.add().ok());
    }

    // Every part priced as the file stands.
    std::vector<core::PriceGroup> priceAll() {
        core::TableContext context;
        core::PriceFile file(context, path);
        core::PriceCalculator calculator(file);
        std::vector<core::PriceGroup> prices;
        file.CAT.setKey(file.CAT.key("K_CODE"));
        while (file.CAT.next())
            prices.push_back(calculator.calculate(file.CAT.record));
        return prices;
    }
};

TEST_F(WhatIfTest, TheSummaryEqualsPricingEveryPartAfterTheChange) {
    const std::vector<core::RateChange> changes{{core::RateChange::Table::Markup, "M2", 50},
                                                {core::RateChange::Table::Discount, "D", 12},
                                                {core::RateChange::Table::Markup, "*", 15}};
    const core::WhatIfSummary summary = core::whatIf(path, changes);
    ASSERT_TRUE(summary.status.ok());
    const auto before = priceAll();
    {
        core::TableContext context;
        core::PriceFile file(context, path);
        for (const auto& [code, rate] : {std::pair{"M2", 50.0}, std::pair{"*", 15.0}}) {
            file.MKU.record.CODE = code;
            ASSERT_TRUE(file.MKU.get(file.MKU.key("K_CODE")).ok());
            file.MKU.record.RATE = rate;
            ASSERT_TRUE(file.MKU.put().ok());
        }
        file.DIS.record.CODE = "D";
        ASSERT_TRUE(file.DIS.get(file.DIS.key("K_CODE")).ok());
        file.DIS.record.RATE = 12;
        ASSERT_TRUE(file.DIS.put().ok());
    }
    const auto after = priceAll();
    ASSERT_EQ(before.size(), after.size());
    long long changed = 0;
    double sum = 0, largest = 0, largestPercent = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const double change = after[i].SELL_INC[0] - before[i].SELL_INC[0];
        if (std::fabs(change) < 0.005) continue;
        ++changed;
        sum += change;
        if (std::fabs(change) > std::fabs(largest)) largest = change;
        largestPercent = std::max(largestPercent, std::fabs(change / before[i].SELL_INC[0] * 100));
    }
    EXPECT_EQ(summary.parts, 300);
    EXPECT_EQ(summary.changed, changed);
    EXPECT_GT(changed, 150); // M2, the fallback and the discount move most parts
    EXPECT_NEAR(summary.meanChange[0], sum / static_cast<double>(changed), 1e-9);
    EXPECT_DOUBLE_EQ(summary.largestChange[0], largest);
    ASSERT_EQ(summary.movers.size(), core::kWhatIfMovers);
    EXPECT_NEAR(std::fabs(summary.movers.front().percent), largestPercent, 1e-9);
    EXPECT_GE(std::fabs(summary.movers.front().percent), std::fabs(summary.movers.back().percent));
}

TEST_F(WhatIfTest, AChangeToAnUnusedCodeMovesNothingAndWritesNothing) {
    const auto summary = core::whatIf(path, {{core::RateChange::Table::Tax, "ZZ", 99}});
    EXPECT_EQ(summary.parts, 300);
    EXPECT_EQ(summary.changed, 0);
    EXPECT_TRUE(summary.movers.empty());
    core::TableContext context;
    core::PriceFile file(context, path);
    file.TAX.record.CODE = "ZZ";
    EXPECT_FALSE(file.TAX.get(file.TAX.key("K_CODE")).ok());
}

} // namespace
