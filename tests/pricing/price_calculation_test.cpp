/*
 * Tests calculatePrices and roundPrice as pure functions, without any file. Example holds one part
 * and its markup, discount and tax records; each test changes a few fields and calls run, with or
 * without a PriceMatrix. The worked numbers show the order of steps: the discount turns LIST into
 * the cost, a markup from the code or from a matrix band gives sell 1, the other sells are derived
 * from the unrounded sell 1 or from the cost, and tax and rounding come last. The second group
 * checks the five-cent rule against a slower rule that works on decimal text.
 */
#include "pricing/price_calculation.h"
#include "pricing/price_rounding.h"

#include <charconv>
#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace core;

namespace {

// Defaults give list 100, discount 20 %, tax 10 %, and markup 30 % with sell 2 derived at 10 %.
struct Example {
    CatRecord part;
    MkuRecord markup;
    DisRecord discount;
    TaxRecord tax;
    PriceSettings settings;

    Example() {
        part.LIST = 100;
        discount.RATE = 20;
        tax.RATE = 10;
        markup.RATE = 30;
        markup.SELL2FROM = 2;
        markup.SELL2RATE = 10;
    }
    // A null matrix means that only the markup code prices the part.
    PriceGroup run(const PriceMatrix* matrix = nullptr) const {
        return calculatePrices(part, markup, discount, tax, settings, matrix);
    }
};

// Bands are passed as {from, to, rate}, and each bound is a cost.
PriceMatrix matrixOf(std::vector<PriceMatrix::Band> bands) {
    PriceMatrix matrix;
    matrix.setBands(std::move(bands));
    return matrix;
}

TEST(CalculatePrices, WorkedExample) {
    Example e;
    PriceGroup p = e.run();
    // 20 % of the list of 100 is 20, which leaves a cost of 80.
    EXPECT_DOUBLE_EQ(p.DISC_VALUE, 20);
    EXPECT_DOUBLE_EQ(p.COST_EX, 80);
    EXPECT_DOUBLE_EQ(p.MARKUP_VALUE, 30);
    // By default the markup is 30 % of the list, not of the cost: 100 + 30 = 130.
    EXPECT_DOUBLE_EQ(p.SELL_EX[0], 130);
    // Tax is 10 % on top: 80 × 1.1 = 88 and 130 × 1.1 = 143.
    EXPECT_DOUBLE_EQ(p.COST_INC, 88);
    EXPECT_DOUBLE_EQ(p.COST_TAX, 8);
    EXPECT_DOUBLE_EQ(p.SELL_INC[0], 143);
    EXPECT_DOUBLE_EQ(p.SELL_TAX[0], 13);
    // Sell 2, with SELL2FROM 2 and a rate of 10, comes to 90 ex tax; sell 3 has no rate and stays
    // at 0.
    EXPECT_DOUBLE_EQ(p.SELL_EX[1], 90);
    EXPECT_DOUBLE_EQ(p.SELL_INC[1], 99);
    EXPECT_NEAR(p.SELL_TAX[1], 9, 1e-9);
    EXPECT_EQ(p.SELL_EX[2], 0);
    // With basePrice 2 the markup is taken on the cost: 30 % of 80 = 24, giving 104.
    e.settings.basePrice = 2;
    p = e.run();
    EXPECT_DOUBLE_EQ(p.MARKUP_VALUE, 24);
    EXPECT_DOUBLE_EQ(p.SELL_EX[0], 104);
    e.settings.basePrice = 1;
    // The cost of 80 falls in the second band, so its 40 % applies to the cost: 32, and 80 + 32 =
    // 112.
    const PriceMatrix matrix = matrixOf({{10, 49.99, 99}, {50, 99.99, 40}});
    p = e.run(&matrix);
    EXPECT_DOUBLE_EQ(p.MARKUP_VALUE, 32);
    EXPECT_DOUBLE_EQ(p.SELL_EX[0], 112);
}

TEST(CalculatePrices, MatrixBoundsAreInclusiveAndOutsideKeepsTheMarkupCode) {
    Example e;
    // A band from 80 to 80 still catches a cost of exactly 80, so both bounds are inclusive: 50 %
    // of 80 = 40.
    const PriceMatrix exact = matrixOf({{80, 80, 50}});
    EXPECT_DOUBLE_EQ(e.run(&exact).MARKUP_VALUE, 40);
    // Neither band holds 80, so the markup code's 30 % of the list applies.
    const PriceMatrix outside = matrixOf({{80.01, 200, 50}, {0, 79.99, 50}});
    EXPECT_DOUBLE_EQ(e.run(&outside).MARKUP_VALUE, 30);
}

TEST(CalculatePrices, TheRateThatAppliedIsTheBandsWhenTheCostFallsInOne) {
    Example e; // cost 80: list 100 less the discount of 20 %
    const PriceGroup byCode = e.run();
    EXPECT_DOUBLE_EQ(byCode.appliedMarkupRate, 30);
    EXPECT_FALSE(byCode.fromMatrixBand);
    // The cost of 80 lies in 50..99.99, so the band's 40 % is the rate that applied.
    const PriceMatrix band = matrixOf({{50, 99.99, 40}});
    const PriceGroup byBand = e.run(&band);
    EXPECT_DOUBLE_EQ(byBand.appliedMarkupRate, 40);
    EXPECT_TRUE(byBand.fromMatrixBand);
    EXPECT_DOUBLE_EQ(byBand.MARKUP_VALUE, 80 * byBand.appliedMarkupRate / 100);
    const PriceMatrix elsewhere = matrixOf({{100, 200, 40}});
    EXPECT_FALSE(e.run(&elsewhere).fromMatrixBand);
    EXPECT_DOUBLE_EQ(e.run(&elsewhere).appliedMarkupRate, 30);
}

TEST(CalculatePrices, CostBelowOneCentIsNotSupplied) {
    Example e;
    // A cost under one cent counts as not supplied, so the cost comes from the list less the
    // discount; a cost of 0.01 is used as it is.
    e.part.COST = 0.009;
    EXPECT_DOUBLE_EQ(e.run().COST_EX, 80);
    e.part.COST = 0.01;
    EXPECT_DOUBLE_EQ(e.run().COST_EX, 0.01);
}

TEST(CalculatePrices, SuppliedSellsStandUnlessRecalculationIsOn) {
    Example e;
    e.part.SELL = 55;
    e.part.SELL2 = 22;
    PriceGroup p = e.run();
    // A supplied sell is read as tax-inclusive: 55 / 1.1 = 50, and 22 / 1.1 = 20.
    EXPECT_DOUBLE_EQ(p.SELL_EX[0], 50);
    EXPECT_DOUBLE_EQ(p.SELL_INC[0], 55);
    EXPECT_DOUBLE_EQ(p.SELL_EX[1], 20);
    // With recalculation on, the supplied sells are ignored and the worked-example prices come
    // back.
    e.settings.recalculateSupplied = true;
    p = e.run();
    EXPECT_DOUBLE_EQ(p.SELL_EX[0], 130);
    EXPECT_DOUBLE_EQ(p.SELL_EX[1], 90);
}

TEST(CalculatePrices, OtherDiscountAndZeroRates) {
    Example e;
    // OTHERRATE is used only when useOtherDiscount is set: 100 less 50 % = 50.
    e.discount.OTHERRATE = 50;
    e.settings.useOtherDiscount = true;
    EXPECT_DOUBLE_EQ(e.run().COST_EX, 50);
    Example none;
    none.markup = {};
    none.discount = {};
    none.tax = {};
    const PriceGroup p = none.run();
    // With default records every rate is zero, so sell 1 is the list and no tax is added.
    EXPECT_DOUBLE_EQ(p.SELL_EX[0], 100);
    EXPECT_DOUBLE_EQ(p.SELL_INC[0], p.SELL_EX[0]);
    EXPECT_EQ(p.SELL_TAX[0], 0);
}

TEST(CalculatePrices, DerivedSellsFromUnroundedSellOneAndTaxBeforeRounding) {
    Example e;
    e.part.LIST = 10.60;
    e.discount.RATE = 0;
    e.markup.RATE = 0;
    e.markup.SELL2FROM = 1;
    e.markup.SELL2RATE = 50;
    // Sell 3 is taken on the cost: 10.60 + 10 % = 11.66, which rounds to 12 under factor 1.
    e.markup.SELL3FROM = 3;
    e.markup.SELL3RATE = 10;
    e.tax.RATE = 0;
    e.settings.roundFactor = 1;
    const PriceGroup p = e.run();
    EXPECT_DOUBLE_EQ(p.SELL_EX[0], 11.0);
    EXPECT_DOUBLE_EQ(p.SELL_EX[1], 5.0);  // half of 10.60 = 5.30, not half of 11.00 = 5.50
    EXPECT_DOUBLE_EQ(p.SELL_EX[2], 12.0); // 11.66
    Example taxed;
    taxed.part.SELL = 10.03;
    taxed.tax.RATE = 10;
    taxed.settings.roundFactor = 5;
    const PriceGroup t = taxed.run();
    // Tax is worked out from the unrounded supplied price, 10.03, before any rounding.
    EXPECT_NEAR(t.SELL_TAX[0], 10.03 - 10.03 / 1.1, 1e-12);
    // Only the inclusive price is rounded: 10.03 ends in 3 cents and goes up to 10.05.
    EXPECT_DOUBLE_EQ(t.SELL_INC[0], 10.05);
}

TEST(RoundPrice, FiveCentRuleCutsAndWholeAndTenCentsRoundHalfAway) {
    // Under factor 5 a price ending in 1 or 2 cents goes down to 0, 3 or 4 goes up to 5, 6 or 7
    // goes down to 5, and 8 or 9 goes up to the next 10.
    EXPECT_DOUBLE_EQ(roundPrice(143.22, 5), 143.20);
    EXPECT_DOUBLE_EQ(roundPrice(143.23, 5), 143.25);
    EXPECT_DOUBLE_EQ(roundPrice(143.26, 5), 143.25);
    EXPECT_DOUBLE_EQ(roundPrice(143.28, 5), 143.30);
    EXPECT_DOUBLE_EQ(roundPrice(19.99, 5), 20.00);
    // Digits past the cents are dropped before the rule is applied: 143.2250 is treated as 143.22,
    // which gives 143.20.
    EXPECT_DOUBLE_EQ(roundPrice(143.2250, 5), 143.20);
    EXPECT_DOUBLE_EQ(roundPrice(143.229, 5), 143.20);
    // Even a price under five cents follows the rule: 4 cents goes up to 0.05.
    EXPECT_DOUBLE_EQ(roundPrice(0.04, 5), 0.05);
    EXPECT_DOUBLE_EQ(roundPrice(142.50, 1), 143.00);
    EXPECT_DOUBLE_EQ(roundPrice(142.49, 1), 142.00);
    // Factor 1 rounds to whole dollars and factor 10 to ten cents, each with halves going away
    // from zero, so 1.15 gives 1.20 and -1.15 gives -1.20.
    EXPECT_DOUBLE_EQ(roundPrice(1.15, 10), 1.20);
    EXPECT_DOUBLE_EQ(roundPrice(1.149, 10), 1.10);
    EXPECT_DOUBLE_EQ(roundPrice(-1.15, 10), -1.20);
    EXPECT_DOUBLE_EQ(roundPrice(143.00000000000003, 5), 143.0);
    // Factors 0 and 7 leave the price unchanged.
    EXPECT_DOUBLE_EQ(roundPrice(2.675, 0), 2.675);
    EXPECT_DOUBLE_EQ(roundPrice(12.34, 7), 12.34);
}

} // namespace

namespace {

// The rule done the slow, obvious way: print the shortest text, read its cents.
double fiveCentsByText(double price) {
    char text[64];
    // to_chars with fixed format and no precision writes the shortest text that reads back to the
    // same double.
    const auto end = std::to_chars(text, text + sizeof text, price, std::chars_format::fixed).ptr;
    std::string s(text, end);
    const auto dot = s.find('.');
    std::string fraction = dot == std::string::npos ? "" : s.substr(dot + 1);
    // Pads the fraction to at least two digits and keeps only the first two, so "2" becomes "20"
    // and "229" becomes "22".
    fraction = (fraction + "00").substr(0, 2);
    // For example, 143.23 gives 143 × 100 + 23 = 14323 cents.
    const long long cents = std::stoll(s.substr(0, dot)) * 100 + std::stoll(fraction);
    // Indexed by the last digit of the cents.
    static constexpr int kAdjustment[10] = {0, -1, -2, 2, 1, 0, -1, -2, 2, 1};
    // 14323 ends in 3, whose adjustment is +2, giving 14325, or 143.25; 14326 ends in 6, whose
    // adjustment is -1, which also gives 14325.
    return static_cast<double>(cents + kAdjustment[cents % 10]) / 100;
}

TEST(RoundPrice, FiveCentRuleAgreesWithTheShortestDecimalText) {
    // The fixed seed of 7 makes every run test the same 200,000 prices.
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> cents(0, 10'000'000);
    // Factors such as 1.1 and 100/110 give prices with more than two decimals and binary error,
    // which are the cases where the rule and the text could disagree.
    const double factors[] = {1.0, 1.1, 1.125, 0.9, 1.3, 100.0 / 110.0};
    for (int i = 0; i < 200'000; ++i) {
        const double price = cents(random) / 100.0 * factors[i % 6];
        ASSERT_EQ(roundPrice(price, 5), fiveCentsByText(price)) << price;
    }
}

} // namespace
