/*
 * Checks what printed PDFs of an order, an estimate and a price list say, reading their text back
 * with pdftotext from the shared print fixture. The order's 70 lines run over two pages with a
 * sub-total per page. The estimate changes its headings depending on whether it holds discounts.
 * The price list leaves zero prices blank.
 */
#include "print_fixture.h"

#include <filesystem>

namespace {

using testsupport::PrintTest;

TEST_F(PrintTest, AnOrderRunsOverPagesWithItsRunningSubTotal) {
    std::string out;
    ASSERT_EQ(run("print order 101 --pdf order.pdf", &out), 0);
    // The 69 part lines and the note line do not fit on one page, so the order prints on two.
    EXPECT_EQ(out, "printed order.pdf 2\n");
    const std::string first = pdfText("order.pdf", 1), second = pdfText("order.pdf", 2);
    EXPECT_TRUE(has(first, "DEMO MOTORS"));
    EXPECT_TRUE(has(first, "A.B.N. 51824753556 - A.C.N. 123456789"));
    EXPECT_TRUE(has(first, "Order From"));
    EXPECT_TRUE(has(first, "OMC PARTS"));
    EXPECT_TRUE(has(first, "No. 101"));
    EXPECT_TRUE(has(first, "Order Type Normal"));
    EXPECT_TRUE(has(first, "Page 1 of 2"));
    // This order does not set HAZARDOUS, so the word must not appear.
    EXPECT_FALSE(has(first, "HAZARDOUS"));
    // The first page's sub-total counts only its own lines; the second all 69.
    EXPECT_FALSE(has(first, "69.00"));
    EXPECT_TRUE(has(second, "Page 2 of 2"));
    EXPECT_TRUE(has(second, "PLEASE DELIVER BY FRIDAY"));
    // The 69 lines at 1 each sum to 69.00; the order's stored total is 99.00.
    EXPECT_TRUE(has(second, "69.00"));
    EXPECT_TRUE(has(second, "99.00"));

    // A missing document exits with 2, and neither the PDF nor its .part file is left behind.
    EXPECT_EQ(run("print order 999 --pdf missing.pdf"), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.pdf")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.pdf.part")));
    // Without --pdf, the order is refused with 1; an unknown document kind is refused too.
    EXPECT_EQ(run("print order 101"), 1);
    EXPECT_EQ(run("print invoice 101 --pdf x.pdf"), 1);
}

TEST_F(PrintTest, AnEstimateHeadsItsThirdColumnByWhatItHolds) {
    ASSERT_EQ(run("print estimate 500 --pdf plain.pdf"), 0);
    const std::string plain = pdfText("plain.pdf");
    EXPECT_TRUE(has(plain, "Estimate"));
    // The estimate groups the A.B.N. with dashes, which the order does not.
    EXPECT_TRUE(has(plain, "A.B.N. 51-824-753-556"));
    EXPECT_TRUE(has(plain, "A.C.N. 123456789"));
    EXPECT_TRUE(has(plain, "Bill To"));
    EXPECT_TRUE(has(plain, "EST-9"));
    EXPECT_TRUE(has(plain, "GST"));
    EXPECT_FALSE(has(plain, "Disc %"));
    EXPECT_TRUE(has(plain, "SubtTotal"));
    // The total of 220 less its tax of 20 gives the 200.00 before tax.
    EXPECT_TRUE(has(plain, "200.00"));
    EXPECT_TRUE(has(plain, "MASTERCARD"));

    // --no-codes hides the part codes and --no-header hides the business name.
    ASSERT_EQ(run("print estimate 600 --pdf discounted.pdf --no-codes --no-header"), 0);
    const std::string discounted = pdfText("discounted.pdf");
    EXPECT_TRUE(has(discounted, "Disc %"));
    EXPECT_TRUE(has(discounted, "Discount 10.00"));
    EXPECT_FALSE(has(discounted, "EST-9"));
    EXPECT_FALSE(has(discounted, "DEMO MOTORS"));
    EXPECT_TRUE(has(discounted, "198.00"));
}

TEST_F(PrintTest, ThePriceListLeavesZeroPricesBlank) {
    ASSERT_EQ(run("print price-list " + priceFile + " --pdf prices.pdf --columns list,cost"), 0);
    const std::string text = pdfText("prices.pdf");
    EXPECT_TRUE(has(text, "Price Listing For SUPPLIER.TPS"));
    EXPECT_TRUE(has(text, "Page 1 of 1"));
    EXPECT_FALSE(has(text, "Page -"));
    EXPECT_TRUE(has(text, "List"));
    // Only the chosen columns are headed.
    EXPECT_FALSE(has(text, "Sell 1"));
    // Code order, and the axle's zero prices print blank.
    EXPECT_LT(text.find("A-1"), text.find("B-2"));
    EXPECT_LT(text.find("B-2"), text.find("C-3"));
    const std::size_t axle = text.find("A-1");
    // The text from A-1 to the end of its line must contain no 0.00.
    EXPECT_EQ(text.substr(axle, text.find('\n', axle) - axle).find("0.00"), std::string::npos);
    EXPECT_TRUE(has(text, "12.50"));
    // An unknown column name is refused with 1.
    EXPECT_EQ(run("print price-list " + priceFile + " --pdf p.pdf --columns sell9"), 1);
    EXPECT_NE(run("print price-list NOPE.TPS --pdf p.pdf"), 0);
}

} // namespace
