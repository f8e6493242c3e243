/*
 * Tests PriceCalculator against a real price file in a temporary folder. The fixture opens one
 * PriceFile, and its helpers add markup, discount and tax records, each of which must succeed.
 * part builds a part with list 100 and the three codes. The calculator looks up each code in the
 * file, falls back to the "*" record and then to zero rates, and reports the records it used
 * through markup(), discount() and tax(). A second PriceFile on the same path stands in for
 * another station.
 */
#include "pricing/price_calculator.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <thread>

using namespace core;

namespace {

class PriceCalculatorTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    // Members are set up in the order they are declared: path needs dir, and file needs both
    // context and path, so this order must stay.
    std::string path = dir.file("SUPPLIER.TPS");
    TableContext context;
    PriceFile file{context, path};

    void addMarkup(const std::string& code, double rate) {
        file.MKU.record = MkuRecord{};
        file.MKU.record.CODE = code;
        file.MKU.record.RATE = rate;
        ASSERT_TRUE(file.MKU.add().ok());
    }
    void addDiscount(const std::string& code, double rate) {
        // The brace order is code, rate and a third field left at 0.
        file.DIS.record = DisRecord{code, rate, 0};
        ASSERT_TRUE(file.DIS.add().ok());
    }
    void addTax(const std::string& code, double rate) {
        file.TAX.record = TaxRecord{code, rate, 0};
        ASSERT_TRUE(file.TAX.add().ok());
    }
    // A list of 100 with no cost, so the cost is 100 less any discount.
    CatRecord part(const std::string& markup, const std::string& discount, const std::string& tax) {
        CatRecord p;
        p.LIST = 100;
        p.MARKUP_CODE = markup;
        p.DISC_CODE = discount;
        p.TAX_CODE = tax;
        return p;
    }
};

TEST_F(PriceCalculatorTest, BlankAndMissingCodesFallBackToStarThenToZero) {
    addMarkup("*", 30);
    addMarkup("A", 50);
    addTax("*", 10);
    addDiscount("TRADE", 20);
    PriceCalculator calculator(file);
    // All three codes are blank, so the markup and tax come from "*" and the discount comes from
    // none: 100 + 30 % = 130.
    PriceGroup p = calculator.calculate(part("", "", ""));
    EXPECT_EQ(calculator.markup().CODE, "*");
    EXPECT_EQ(calculator.tax().CODE, "*");
    EXPECT_EQ(calculator.discount().CODE, ""); // no "*" discount: zero rates
    EXPECT_DOUBLE_EQ(p.SELL_EX[0], 130);
    // An unknown discount code with no "*" record keeps the part's own markup.
    p = calculator.calculate(part("A", "NOPE", "GONE"));
    EXPECT_EQ(calculator.markup().CODE, "A");
    EXPECT_EQ(calculator.tax().CODE, "*");
    // The unknown discount gives no discount, so the cost stays at 100, and markup A at 50 % gives
    // 150.
    EXPECT_DOUBLE_EQ(p.COST_EX, 100);
    EXPECT_DOUBLE_EQ(p.SELL_EX[0], 150);
    p = calculator.calculate(part("A", "TRADE", ""));
    EXPECT_DOUBLE_EQ(p.COST_EX, 80);
    EXPECT_EQ(calculator.discount().RATE, 20);
}

TEST_F(PriceCalculatorTest, MatrixIsLoadedFromThePriceFileOnce) {
    addMarkup("*", 30);
    file.MTX.record = MtxRecord{runtime::Decimal::fromDouble(50),
                                runtime::Decimal::fromDouble(150),
                                runtime::Decimal::fromDouble(40),
                                {},
                                {}};
    ASSERT_TRUE(file.MTX.add().ok());
    PriceCalculator withMatrix(file);
    // The second argument false turns the matrix off, so the "*" rate of 30 % on the list applies.
    PriceCalculator without(file, false);
    // The cost of 100 lies in the 50..150 band, so 40 % of it gives 40.
    EXPECT_DOUBLE_EQ(withMatrix.calculate(part("", "", "")).MARKUP_VALUE, 40);
    EXPECT_DOUBLE_EQ(without.calculate(part("", "", "")).MARKUP_VALUE, 30);
}

TEST_F(PriceCalculatorTest, RateChangedByAnotherStationIsSeenSoonAfter) {
    addMarkup("*", 30);
    PriceCalculator calculator(file);
    EXPECT_DOUBLE_EQ(calculator.calculate(part("", "", "")).SELL_EX[0], 130);
    {
        // A separate TableContext on the same path acts as a second station writing to the file.
        TableContext otherStation;
        PriceFile other(otherStation, path);
        other.MKU.record.CODE = "*";
        ASSERT_TRUE(other.MKU.get(other.MKU.key("K_CODE")).ok());
        other.MKU.record.RATE = 60;
        ASSERT_TRUE(other.MKU.put().ok());
    }
    // The pause gives the first calculator time to see the new rate; the test expects 100 + 60 % =
    // 160 after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_DOUBLE_EQ(calculator.calculate(part("", "", "")).SELL_EX[0], 160);
}

} // namespace
