/*
 * Tests whatIf, which prices every part of a file under assumed rate, setting or matrix changes
 * and summarises how sell 1 would move. SetUp writes the parts and code records. priceAll prices
 * the whole file as it is stored, once before the change and once after the same changes are
 * really saved. expectSummaryOf then rebuilds the summary figures from those two lists and
 * compares them. Other tests check that whatIf writes nothing, counts parts that a matrix band
 * decides, and that rateProblem refuses rates that make prices negative.
 */
#include "pricing/price_calculator.h"
#include "pricing/rate_bounds.h"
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

    // Read in SetUp, not in the constructor, so the override in WhatIfSplitTest takes effect.
    virtual int partCount() const { return 300; }

    // The parts are added inside one begin and commit, so they are written together.
    void SetUp() override {
        core::TableContext context;
        core::PriceFile file(context, path);
        store::DataFile& store = file.CAT.table().file();
        ASSERT_TRUE(store.begin().ok());
        for (int i = 0; i < partCount(); ++i) {
            file.CAT.record = core::CatRecord{};
            file.CAT.record.CODE = "W" + std::to_string(100000 + i);
            // Every cost is above one cent, so it is used as supplied; the largest is 2 + 299 ×
            // 0.61 = 184.39.
            file.CAT.record.LIST = 5 + i * 1.37;
            file.CAT.record.COST = 2 + i * 0.61;
            // By i % 3: 0 gives M1 with discount D, 1 gives M2, and 2 gives a blank code, which
            // falls back to "*".
            file.CAT.record.MARKUP_CODE = i % 3 == 0 ? "M1" : i % 3 == 1 ? "M2" : "";
            file.CAT.record.DISC_CODE = i % 3 == 0 ? "D" : "";
            ASSERT_TRUE(file.CAT.add().ok());
        }
        ASSERT_TRUE(store.commit().ok());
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
        // A fresh context reads the file as it is stored now, including changes saved in other
        // blocks.
        core::TableContext context;
        core::PriceFile file(context, path);
        core::PriceCalculator calculator(file);
        std::vector<core::PriceGroup> prices;
        // Reading in code order keeps the same part at the same index in both the before and after
        // lists.
        file.CAT.setKey(file.CAT.key("K_CODE"));
        while (file.CAT.next())
            prices.push_back(calculator.calculate(file.CAT.record));
        return prices;
    }

    // The summary agrees with the sell 1 of every part before and after the change.
    static void expectSummaryOf(const core::WhatIfSummary& summary,
                                const std::vector<core::PriceGroup>& before,
                                const std::vector<core::PriceGroup>& after) {
        ASSERT_EQ(before.size(), after.size());
        long long changed = 0;
        double sum = 0, largest = 0, largestPercent = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            const double change = after[i].SELL_INC[0] - before[i].SELL_INC[0];
            // A move under half a cent counts as no change and is left out of the mean and the
            // extremes.
            if (std::fabs(change) < 0.005) continue;
            ++changed;
            sum += change;
            // The largest change keeps its sign, so a change of -3 beats one of +1.
            if (std::fabs(change) > std::fabs(largest)) largest = change;
            largestPercent =
                std::max(largestPercent, std::fabs(change / before[i].SELL_INC[0] * 100));
        }
        EXPECT_EQ(summary.parts, static_cast<long long>(before.size()));
        EXPECT_EQ(summary.changed, changed);
        ASSERT_GT(changed, 0);
        // The mean is taken over changed parts only: changes of +1 and -3 give -1.
        EXPECT_NEAR(summary.meanChange[0], sum / static_cast<double>(changed), 1e-9);
        EXPECT_DOUBLE_EQ(summary.largestChange[0], largest);
        // A full list of movers is expected, sorted by the size of their percent change, largest
        // first.
        ASSERT_EQ(summary.movers.size(), core::kWhatIfMovers);
        EXPECT_NEAR(std::fabs(summary.movers.front().percent), largestPercent, 1e-9);
        for (std::size_t i = 1; i < summary.movers.size(); ++i)
            EXPECT_GE(std::fabs(summary.movers[i - 1].percent),
                      std::fabs(summary.movers[i].percent));
    }
};

// Enough parts to be priced in two slices.
class WhatIfSplitTest : public WhatIfTest {
protected:
    // 30,000 parts, which is enough for whatIf to work in two slices.
    int partCount() const override { return 30'000; }
};

TEST_F(WhatIfSplitTest, TwoSlicesPriceEveryPartOnceAndAgreeWithTheSavedChange) {
    core::WhatIfAssumptions assumptions;
    // Both optionals must hold a value before they are filled in below.
    assumptions.settings.emplace();
    assumptions.matrix.emplace();
    const auto before = priceAll();
    {
        core::TableContext context;
        core::PriceFile file(context, path);
        // The current settings are read first, so only BASEPRICE and ROUNDFACTOR differ from what
        // is stored.
        ASSERT_TRUE(core::readSettings(file.SET));
        file.SET.record.BASEPRICE = 2;
        file.SET.record.ROUNDFACTOR = 5;
        *assumptions.settings = file.SET.record;
        core::MtxRecord band{runtime::Decimal::fromDouble(100),
                             runtime::Decimal::fromDouble(500),
                             runtime::Decimal::fromDouble(60),
                             {},
                             {}};
        *assumptions.matrix = core::matrixWith(path, nullptr, band);
        // The callback returns true, so the run goes to the end and the summary covers every part.
        int progressCalls = 0;
        const auto summary = core::whatIf(path, assumptions, [&](long long, int percent) {
            EXPECT_LE(percent, 100);
            ++progressCalls;
            return true;
        });
        ASSERT_TRUE(summary.status.ok());
        // The same changes are now saved for real, so that priceAll prices the file as the
        // assumptions described it.
        ASSERT_TRUE(file.SET.put().ok());
        file.MTX.record = band;
        ASSERT_TRUE(file.MTX.add().ok());
        expectSummaryOf(summary, before, priceAll());
    }
    // A callback that always returns false stops the run at its first look.
    const auto cancelled = core::whatIf(path, assumptions, [](long long, int) { return false; });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_LT(cancelled.parts, 30'000); // stopped at the first look, not at the end
}

TEST_F(WhatIfTest, TheSummaryEqualsPricingEveryPartAfterTheChange) {
    const std::vector<core::RateChange> changes{{core::RateChange::Table::Markup, "M2", 50},
                                                {core::RateChange::Table::Discount, "D", 12},
                                                {core::RateChange::Table::Markup, "*", 15}};
    const core::WhatIfSummary summary = core::whatIf(path, changes);
    ASSERT_TRUE(summary.status.ok());
    // The before prices are taken after whatIf has run, so any write by whatIf would show up as a
    // mismatch in the summary.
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
    expectSummaryOf(summary, before, priceAll());
    EXPECT_EQ(summary.parts, 300);
    EXPECT_GT(summary.changed, 150); // M2, the fallback and the discount move most parts
}

TEST_F(WhatIfTest, AChangeToAnUnusedCodeMovesNothingAndWritesNothing) {
    // No part uses tax code ZZ, and no ZZ record exists.
    const auto summary = core::whatIf(path, {{core::RateChange::Table::Tax, "ZZ", 99}});
    EXPECT_EQ(summary.parts, 300);
    EXPECT_EQ(summary.changed, 0);
    EXPECT_TRUE(summary.movers.empty());
    core::TableContext context;
    core::PriceFile file(context, path);
    file.TAX.record.CODE = "ZZ";
    // The record is still missing, so whatIf did not add the code to the file.
    EXPECT_FALSE(file.TAX.get(file.TAX.key("K_CODE")).ok());
}

// A band over every cost decides the sells of markup code M1: changing M1 moves no
// part, and the summary says how many parts of M1 the matrix decides.
TEST_F(WhatIfTest, PartsWhoseCostFallsInAMatrixBandAreCountedNotMoved) {
    {
        core::TableContext context;
        core::PriceFile file(context, path);
        // The band from 0 to 1000 covers every cost, up to 184.39.
        file.MTX.record = core::MtxRecord{runtime::Decimal::fromDouble(0),
                                          runtime::Decimal::fromDouble(1000),
                                          runtime::Decimal::fromDouble(40),
                                          {},
                                          {}};
        ASSERT_TRUE(file.MTX.add().ok());
    }
    const auto inBands = core::whatIf(path, {{core::RateChange::Table::Markup, "M1", 50}});
    ASSERT_TRUE(inBands.status.ok());
    // Every M1 part is priced by the band, so changing M1's own rate moves nothing.
    EXPECT_EQ(inBands.changed, 0);
    EXPECT_EQ(inBands.inMatrixBands, 100); // every third part has M1
    const auto discount = core::whatIf(path, {{core::RateChange::Table::Discount, "D", 50}});
    EXPECT_EQ(discount.inMatrixBands, 0); // only the markups assumed are told of
}

TEST_F(WhatIfTest, WithoutAMatrixNoPartIsCountedInABand) {
    // Without a band, each of the 100 M1 parts moves.
    const auto summary = core::whatIf(path, {{core::RateChange::Table::Markup, "M1", 50}});
    EXPECT_EQ(summary.changed, 100);
    EXPECT_EQ(summary.inMatrixBands, 0);
}

TEST(RateBounds, ARateIsRefusedWhereItMakesAPriceNegativeOrNone) {
    core::MkuRecord markup;
    markup.CODE = "M";
    // A sell-1 rate of -100 % is accepted: it brings prices down to zero, not below.
    markup.RATE = -100;
    markup.SELL2FROM = 1; // off sell 1
    markup.SELL2RATE = 100;
    markup.SELL3FROM = 3; // on the cost
    markup.SELL3RATE = -100;
    markup.SELL4FROM = 0; // not derived: any rate
    markup.SELL4RATE = 500;
    // An empty string means that no rate was refused.
    EXPECT_EQ(core::rateProblem(core::assuming(markup)), "");
    markup.SELL2RATE = 101;
    EXPECT_EQ(core::rateProblem(core::assuming(markup)),
              "markup code M sell 2: a discount of 101 % makes prices negative; a discount must "
              "be 100 % or less");
    markup.SELL2RATE = 0;
    markup.SELL3RATE = -101;
    EXPECT_NE(core::rateProblem(core::assuming(markup)).find("M sell 3: a markup of -101 %"),
              std::string::npos);
    EXPECT_NE(core::rateProblem(core::assuming(core::DisRecord{"D", 0, 150})), "");
    // A tax of -99.99 % is allowed, while -100 % or NaN is refused.
    EXPECT_EQ(core::rateProblem(core::assuming(core::TaxRecord{"T", -99.99, 0})), "");
    EXPECT_NE(core::rateProblem(core::assuming(core::TaxRecord{"T", -100, 0})), "");
    EXPECT_NE(core::rateProblem(core::assuming(core::TaxRecord{"T", std::nan(""), 0})), "");
    core::MtxRecord band;
    // A band rate below -100 % is refused with the matrix named in the message.
    band.RATE = runtime::Decimal::fromDouble(-120);
    EXPECT_EQ(core::rateProblem(core::assuming(std::vector<core::MtxRecord>{band})),
              "the price matrix: a markup of -120 % makes prices negative; a markup must be "
              "-100 % or more");
}

} // namespace
