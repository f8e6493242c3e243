/*
 * Checks that printed PDFs show the longest values the tables hold without cutting them, and that
 * a logo keeps its shape and stays clear of the text. The fixture adds rows to the shared print
 * data: a business, a supplier and a customer with full-width fields, an order and an estimate
 * with the largest amounts, and a price file long enough for two pages. Each page is read back
 * with pdftotext, in layout mode for values on one line and in raw mode for wrapped values. The
 * logo tests rasterize the page with pdftoppm and compare the red logo's pixels with the word
 * boxes pdftotext reports.
 */
#include "print_fixture.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

namespace {

// The widest values the tables hold: 20-character codes, 35-character names and
// descriptions, 30-character address lines, 100-character text lines, and prices of
// hundreds of thousands and more.
const std::string kName = "WOLLONGONG WHOLESALE MOWER & MARINE";
// Thirty-five of a wide letter fill a 35-character field at its greatest printed width.
const std::string kWide = "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM";
const std::string kAddress = "UNIT 12 1234 PRINCES HIGHWAY W";
// Twenty characters: kCity, state and postcode must still fit on one line (see the order test).
const std::string kCity = "NORTH WOLLONGONG EAS";
const std::string kCode = "ABCDEFGHIJ0123456789";
// Twenty wide letters; the tests expect this code to wrap within its column.
const std::string kWideCode = "WWWWWWWWWWWWWWWWWWWW";
const std::string kDesc = "AIR FILTER ELEMENT HEAVY DUTY 4-STR";
// Exactly 100 characters, which SetUp asserts.
const std::string kText = "PLEASE DELIVER BY FRIDAY MORNING TO THE REAR LOADING DOCK, RING THE "
                          "BELL TWICE AND WAIT FOR STAFF 12";

// Removes all whitespace, so a wrapped value matches however pdftotext breaks and spaces it. The
// cast to unsigned char keeps isspace defined for bytes above 127.
std::string withoutSpaces(std::string text) {
    std::erase_if(text, [](unsigned char c) { return std::isspace(c); });
    return text;
}

// Each search restarts at the point of the last replacement; here it turns the order's document
// number into the estimate's in the shared line rows.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to);
    return text;
}

class PrintLayoutTest : public testsupport::PrintTest {
protected:
    void SetUp() override {
        // The base setup must run first, since it makes the data folder and price file that the
        // statements below add to.
        PrintTest::SetUp();
        ASSERT_EQ(kText.size(), 100u);
        // Both phone numbers are set, so the order and estimate can be checked for their phone and
        // fax lines.
        sql("CTL-FILE.TPS", "UPDATE CTL_FILE SET NAME = '" + kName + "', DESC = '" + kWide +
                                "', ADD1 = '" + kAddress + "', ADD2 = '" + kAddress +
                                "', ADD3 = '" + kAddress +
                                "', ACODE_1 = '0242', PHONE_1 = '4229999999', ACODE_2 = '0243', "
                                "PHONE_2 = '4228888888'");
        sql("NAM-FILE.TPS", "INSERT INTO NAM_FILE (ID, NAME, ADD1, ADD2, CITY, STATE, POSTCODE) "
                            "VALUES (8, '" + kName + "', '" + kAddress + "', '" + kWide +
                                "', '" + kCity + "', 'NSWW', '2500')");
        sql("CUS-FILE.TPS", "INSERT INTO CUS_FILE (ID, NAME, ADD1, ADD2, CITY, STATE, POSTCODE) "
                            "VALUES (3, '" + kWide + "', '" + kAddress + "', '" + kName +
                                "', '" + kCity + "', 'VICT', '3175')");
        // HAZARDOUS set to 1, together with the largest tax, total and weight, gives the order its
        // widest header and footer values.
        sql("ORH-FILE.TPS", "INSERT INTO ORH_FILE (ID, DOCNO, DOCTYPE, SUPPID, BRANCHID, TAX, "
                            "TOTAL, DELIVERYMETHOD, TAXEXEMPT, WEIGHT, HAZARDOUS) VALUES (2, "
                            "20200, 'ORDER', '8', '3', 123456.79, 1358024.68, 'SEPERATE', "
                            "'TX12345678', 99999.9999, 1)");
        // Three lines are shared by the order and the estimate: the largest code, description and
        // amounts; the wide code and description; and a text line (TYPE 2) holding the
        // 100-character note.
        const std::string lines = "(101, 20200, 1, '" + kCode + "', '" + kDesc +
                                  "', 99999, 123456.78, 0, 1234567.89, ''), (102, 20200, 1, '" +
                                  kWideCode + "', '" + kWide +
                                  "', 1, 100000, 10000, 100000, ''), (103, 20200, 2, '', '', 0, "
                                  "0, 0, 99.5, '" + kText + "')";
        sql("ORL-FILE.TPS", "INSERT INTO ORL_FILE (ID, DOCNO, TYPE, CODE, DESC, QTY, UNIT, TAX, "
                            "TOTAL, DETAILS) VALUES " + lines);
        sql("ESH-FILE.TPS", "INSERT INTO ESH_FILE (ID, DOCNO, DOCTYPE, CUSTID, ORDERNO, "
                            "TOTAL_TAX, DOCTOTAL, DEL_NAME, DEL_ADD1, DEL_ADD2, DEL_ADD3) VALUES "
                            "(3, 70000, 'ESTIMATE', '8', '" + kCode + "', 123456.79, "
                            "1358024.68, '" + kName + "', '" + kWide + "', '" + kAddress +
                                "', '" + kCity + "')");
        sql("ESL-FILE.TPS", "INSERT INTO ESL_FILE (ID, DOCNO, TYPE, CODE, DESC, QTY, UNIT, TAX, "
                            "TOTAL, DETAILS) VALUES " +
                                replaced(lines, "20200", "70000"));
        // Two parts with the widest values plus 120 short ones, so the price list runs to a second
        // page.
        std::string parts = "('" + kCode + "', '" + kDesc + "', 123456.78, 100000), ('" +
                            kWideCode + "', '" + kWide + "', 999999.99, 5)";
        for (int i = 1; i <= 120; ++i)
            parts += ", ('Q-" + std::to_string(i) + "', 'PART', 1, 1)";
        ASSERT_EQ(testsupport::runCommand("sqlite3 '" + priceFile +
                                          "' \"INSERT INTO CAT_FILE (CODE, DESC, LIST, COST) "
                                          "VALUES " + parts + "\""),
                  0);
    }
    // The text of `pdf` as drawn, one line of a wrapped value after the other.
    std::string rawText(const std::string& pdf) {
        // Raw mode keeps the order text was drawn in, so the pieces of a wrapped cell come one
        // after another instead of mixing with the next column's.
        std::string text;
        testsupport::runCommand("pdftotext -raw '" + dir.file(pdf) + "' -", &text);
        return text;
    }
    // Each value is on the page whole: on one line, or (wrapped in its column) line
    // after line; nothing is cut short with an ellipsis.
    void expectWhole(const std::string& pdf, const std::vector<std::string>& oneLine,
                     const std::vector<std::string>& wrapped) {
        // Layout text serves one-line values; raw text without spaces serves wrapped values, whose
        // line breaks may fall anywhere.
        const std::string laidOut = pdfText(pdf), raw = withoutSpaces(rawText(pdf));
        // The check fails if any value was shortened with an ellipsis.
        EXPECT_FALSE(has(laidOut, "\u2026")) << pdf;
        for (const std::string& value : oneLine)
            EXPECT_TRUE(has(laidOut, value)) << pdf << ": " << value;
        for (const std::string& value : wrapped)
            EXPECT_TRUE(has(raw, withoutSpaces(value))) << pdf << ": " << value;
    }
};

TEST_F(PrintLayoutTest, AnOrderPrintsTheWidestValuesWhole) {
    ASSERT_EQ(run("print order 202 --pdf order.pdf"), 0);
    // "Weight 99999.9999 Kgs" shows that all four decimals of the weight are printed.
    expectWhole("order.pdf",
                {kName, kWide, kAddress, kCity + " NSWW 2500", kCode, kDesc, "99,999.00",
                 "123,456.78", "1,234,567.89", "100,000.00", "1,358,024.68", "Phone (0242) 4229999999",
                 "Fax (0243) 4228888888", "Weight 99999.9999 Kgs", "HAZARDOUS", "Page 1 of 1"},
                {kWideCode, kText});
}

TEST_F(PrintLayoutTest, AnEstimatePrintsTheWidestValuesWhole) {
    ASSERT_EQ(run("print estimate 700 --pdf estimate.pdf"), 0);
    expectWhole("estimate.pdf",
                {kName, kWide, kAddress, kCode, kDesc, "Order " + kCode, "99,999.00",
                 "123,456.78", "1,234,567.89", "100,000.00", "1,358,024.68",
                 "Ph. (0242) 4229999999 Fx. (0243) 4228888888", "Page 1 of 1"},
                {kWideCode, kText});
}

TEST_F(PrintLayoutTest, ThePriceListPrintsTheWidestValuesWholeAndCountsItsPages) {
    std::string out;
    ASSERT_EQ(run("print price-list " + priceFile + " --pdf list.pdf --columns sell1,list,cost",
                  &out),
              0);
    // The command reports the file name and its page count.
    EXPECT_EQ(out, "printed list.pdf 2\n");
    expectWhole("list.pdf", {kCode, kDesc, "123,456.78", "100,000.00", "999,999.99"},
                {kWideCode, kWide});
    EXPECT_TRUE(has(pdfText("list.pdf", 1), "Page 1 of 2"));
    EXPECT_TRUE(has(pdfText("list.pdf", 2), "Page 2 of 2"));
    // The business name is checked on page 2 as well as page 1.
    EXPECT_TRUE(has(pdfText("list.pdf", 2), kName));
}

// Where a logo and the words of a printed page lie, in points from the top left.
struct PageMarks {
    // The smallest rectangle holding every red pixel, in page pixels (points at 72 dpi).
    QRect logo;
    // One box per word from pdftotext -bbox, in points.
    std::vector<QRectF> words;
};

class PrintLogoTest : public PrintLayoutTest {
protected:
    // An order printed with a red logo of `width` x `height` pixels made here.
    PageMarks printWithLogo(int width, int height) {
        // A solid red fill, so its pixels can be told apart from black text on the rendered page.
        QImage logo(width, height, QImage::Format_RGB32);
        logo.fill(QColor(255, 0, 0));
        const std::string path = dir.file("logo.png");
        EXPECT_TRUE(logo.save(QString::fromStdString(path)));
        // The settings file is rewritten with a [Main] Logo entry that points at the image,
        // keeping the data path.
        write("pricedex.ini", "[DATA]\nDATAPATH=" + dir.file("DATA") + "\n[Main]\nLogo=" +
                                  path + "\n");
        EXPECT_EQ(run("print order 202 --pdf logo.pdf"), 0);
        // At 72 dots an inch a pixel of the page is a point.
        EXPECT_EQ(testsupport::runCommand("pdftoppm -r 72 -png -singlefile '" +
                                          dir.file("logo.pdf") + "' '" + dir.file("page") + "'"),
                  0);
        PageMarks marks;
        const QImage page(QString::fromStdString(dir.file("page.png")));
        // Each strongly red pixel grows the rectangle. The loose thresholds take in the edge
        // pixels of the scaled logo, and any other red drawn on the page would enlarge it too.
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (const QColor c = page.pixelColor(x, y);
                    c.red() > 200 && c.green() < 60 && c.blue() < 60)
                    marks.logo |= QRect(x, y, 1, 1);
        std::string boxes;
        testsupport::runCommand("pdftotext -bbox '" + dir.file("logo.pdf") + "' -", &boxes);
        // Lines such as <word xMin="36.0" yMin="40.1" xMax="80.2" yMax="52.3">WORD</word>.
        std::istringstream lines(boxes);
        for (std::string line; std::getline(lines, line);) {
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            const std::size_t at = line.find("<word ");
            // Lines without all four coordinates fail the sscanf count and are skipped.
            if (at != std::string::npos &&
                std::sscanf(line.c_str() + at,
                            "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x0, &y0,
                            &x1, &y1) == 4)
                marks.words.emplace_back(QPointF(x0, y0), QPointF(x1, y1));
        }
        return marks;
    }
    static void expectClear(const PageMarks& marks, double aspect) {
        // Fails at once if no red was found, since the checks below would mean nothing.
        ASSERT_FALSE(marks.logo.isEmpty());
        // Many words must have been parsed, so the no-overlap check below is not passed vacuously.
        EXPECT_GT(marks.words.size(), 50u);
        // Its own proportions, within a pixel of rounding.
        EXPECT_NEAR(marks.logo.width(), marks.logo.height() * aspect, 2.0);
        for (const QRectF& word : marks.words)
            EXPECT_FALSE(word.intersects(QRectF(marks.logo))) << word.x() << "," << word.y();
    }
};

TEST_F(PrintLogoTest, ATallLogoKeepsItsShapeInItsOwnBox) {
    const PageMarks marks = printWithLogo(100, 400);
    expectClear(marks, 0.25);
    // A tall logo is held to a height of 58 points.
    EXPECT_LE(marks.logo.height(), 58);
}

TEST_F(PrintLogoTest, AWideLogoKeepsItsShapeAndTheBusinessNameBesideIt) {
    const PageMarks marks = printWithLogo(800, 100);
    expectClear(marks, 8.0);
    // A wide logo is held to a width of 112 points, so at aspect 8 it is about 14 points high.
    EXPECT_LE(marks.logo.width(), 112);
}

} // namespace
