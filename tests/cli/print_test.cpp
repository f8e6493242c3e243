#include "command_test.h"

#include <filesystem>

namespace {

// A data folder with the business details, a supplier, an order long enough for two
// pages, two estimates (one with discounts) and a price file of three parts.
class PrintTest : public testsupport::CommandTest {
protected:
    void SetUp() override {
        ASSERT_EQ(run("init-data --data DATA"), 0);
        write("pricedex.ini", "[DATA]\nDATAPATH=" + dir.file("DATA") + "\n");
        sql("CTL-FILE.TPS", "UPDATE CTL_FILE SET NAME = 'DEMO MOTORS', ABN = '51824753556', "
                            "ACN = '123456789'");
        sql("NAM-FILE.TPS", "INSERT INTO NAM_FILE (ID, NAME, CITY) VALUES (7, 'OMC PARTS', "
                            "'DANDENONG')");
        sql("ORH-FILE.TPS", "INSERT INTO ORH_FILE (ID, DOCNO, DOCTYPE, SUPPID, TAX, TOTAL, "
                            "DELIVERYMETHOD) VALUES (1, 10100, 'ORDER', '7', 9, 99, 'ROAD')");
        std::string lines = "INSERT INTO ORL_FILE (ID, DOCNO, TYPE, CODE, DESC, QTY, UNIT, TOTAL, "
                            "DETAILS) VALUES ";
        for (int id = 1; id <= 70; ++id)
            lines += (id > 1 ? ", (" : "(") + std::to_string(id) + ", 10100, " +
                     (id == 70 ? "2, '', '', 0, 0, 0, 'PLEASE DELIVER BY FRIDAY')"
                               : "1, 'P-" + std::to_string(id) + "', 'PART', 1, 1, 1, '')");
        sql("ORL-FILE.TPS", lines);
        sql("ESH-FILE.TPS",
            "INSERT INTO ESH_FILE (ID, DOCNO, DOCTYPE, CUSTID, TOTAL_TAX, TOTAL_DISC, DOCTOTAL) "
            "VALUES (1, 50000, 'ESTIMATE', '7', 20, 0, 220), (2, 60000, 'ESTIMATE', '7', 18, 10, "
            "198)");
        sql("ESL-FILE.TPS", "INSERT INTO ESL_FILE (ID, DOCNO, TYPE, CODE, DESC, QTY, UNIT, DISC, "
                            "TAX, TOTAL) VALUES (1, 50000, 1, 'EST-9', 'FILTER', 2, 110, 0, 20, "
                            "220), (2, 60000, 1, 'EST-9', 'FILTER', 2, 110, 10, 18, 198)");
        ASSERT_EQ(run("create " + priceFile), 0);
        ASSERT_EQ(testsupport::runCommand(
                      "sqlite3 '" + priceFile +
                      "' \"INSERT INTO CAT_FILE (CODE, DESC, LIST, COST) VALUES ('B-2', "
                      "'BOLT', 12.5, 0), ('A-1', 'AXLE', 0, 0), ('C-3', 'CLIP', 2, 1)\""),
                  0);
    }
    void sql(const std::string& file, const std::string& statement) {
        ASSERT_EQ(testsupport::runCommand("sqlite3 '" + dir.file("DATA/" + file) + "' \"" +
                                          statement + "\""),
                  0);
    }
    // The text of page `page` of `pdf` (0: all), laid out as printed (pdftotext
    // shows runs of spaces as one).
    std::string pdfText(const std::string& pdf, int page = 0) {
        std::string text;
        const std::string pages =
            page ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
        testsupport::runCommand("pdftotext -layout" + pages + " '" + dir.file(pdf) + "' -", &text);
        return text;
    }
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(PrintTest, AnOrderRunsOverPagesWithItsRunningSubTotal) {
    std::string out;
    ASSERT_EQ(run("print order 101 --pdf order.pdf", &out), 0);
    EXPECT_EQ(out, "printed order.pdf 2\n");
    const std::string first = pdfText("order.pdf", 1), second = pdfText("order.pdf", 2);
    EXPECT_TRUE(has(first, "DEMO MOTORS"));
    EXPECT_TRUE(has(first, "A.B.N. 51824753556 - A.C.N. 123456789"));
    EXPECT_TRUE(has(first, "Order From"));
    EXPECT_TRUE(has(first, "OMC PARTS"));
    EXPECT_TRUE(has(first, "No. 101"));
    EXPECT_TRUE(has(first, "Order Type Normal"));
    EXPECT_TRUE(has(first, "Page 1"));
    EXPECT_FALSE(has(first, "HAZARDOUS"));
    // The first page's sub-total counts only its own lines; the second all 69.
    EXPECT_FALSE(has(first, "69.00"));
    EXPECT_TRUE(has(second, "Page 2"));
    EXPECT_TRUE(has(second, "PLEASE DELIVER BY FRIDAY"));
    EXPECT_TRUE(has(second, "69.00"));
    EXPECT_TRUE(has(second, "99.00"));

    EXPECT_EQ(run("print order 999 --pdf missing.pdf"), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.pdf")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.pdf.part")));
    EXPECT_EQ(run("print order 101"), 1);
    EXPECT_EQ(run("print invoice 101 --pdf x.pdf"), 1);
}

TEST_F(PrintTest, AnEstimateHeadsItsThirdColumnByWhatItHolds) {
    ASSERT_EQ(run("print estimate 500 --pdf plain.pdf"), 0);
    const std::string plain = pdfText("plain.pdf");
    EXPECT_TRUE(has(plain, "Estimate"));
    EXPECT_TRUE(has(plain, "A.B.N. 51-824-753-556"));
    EXPECT_TRUE(has(plain, "A.C.N. 123456789"));
    EXPECT_TRUE(has(plain, "Bill To"));
    EXPECT_TRUE(has(plain, "EST-9"));
    EXPECT_TRUE(has(plain, "GST"));
    EXPECT_FALSE(has(plain, "Disc %"));
    EXPECT_TRUE(has(plain, "SubtTotal"));
    EXPECT_TRUE(has(plain, "200.00"));
    EXPECT_TRUE(has(plain, "MASTERCARD"));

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
    EXPECT_TRUE(has(text, "Page -1"));
    EXPECT_TRUE(has(text, "List"));
    EXPECT_FALSE(has(text, "Sell 1"));
    // Code order, and the axle's zero prices print blank.
    EXPECT_LT(text.find("A-1"), text.find("B-2"));
    EXPECT_LT(text.find("B-2"), text.find("C-3"));
    const std::size_t axle = text.find("A-1");
    EXPECT_EQ(text.substr(axle, text.find('\n', axle) - axle).find("0.00"), std::string::npos);
    EXPECT_TRUE(has(text, "12.50"));
    EXPECT_EQ(run("print price-list " + priceFile + " --pdf p.pdf --columns sell9"), 1);
    EXPECT_NE(run("print price-list NOPE.TPS --pdf p.pdf"), 0);
}

} // namespace
