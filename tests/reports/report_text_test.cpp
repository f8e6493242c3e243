/*
 * Checks the report layout helpers: how PageFlow places bands down a page and when it starts a new
 * one, the widest text a number picture can print, the page footer text, word wrapping and column
 * layout measured with a QPainter on a QPdfWriter, and how writePdfFile draws a PDF beside its
 * target and replaces the target only when the drawing is complete. The fixture starts one
 * offscreen QGuiApplication for the whole suite, because QPainter needs a GUI application object
 * to measure text, and it gives each test its own temporary folder.
 */
#include "reports/document_pages.h"
#include "reports/pdf_file.h"
#include "reports/report_pages.h"
#include "reports/report_text.h"
#include "support/temp_dir.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <fstream>
#include <gtest/gtest.h>

namespace {

TEST(PageFlow, ABandThatDoesNotFitStartsTheNextPageUnlessItIsTheFirst) {
    // The first band goes at 100, and a band fits while it ends at or before 200.
    reports::PageFlow flow(100, 200);
    double at = 0;
    EXPECT_FALSE(flow.place(60, at));
    EXPECT_EQ(at, 100);
    EXPECT_FALSE(flow.place(40, at));
    EXPECT_EQ(at, 160);
    // 100 + 60 + 40 fills the page exactly to 200, so even a one-unit band returns true, goes back
    // to the top at 100, and the flow moves to page 2.
    EXPECT_TRUE(flow.place(1, at));
    EXPECT_EQ(at, 100);
    EXPECT_EQ(flow.page(), 2);
    // Taller than a page: on a page of its own, not on an endless run of empty ones.
    EXPECT_TRUE(flow.place(500, at));
    // A fresh flow is still on its first, empty page, so the oversized band stays there and place
    // returns false.
    EXPECT_FALSE(reports::PageFlow(100, 200).place(500, at));
}

TEST(PrintedAmounts, TheWidestTextOfAPictureSizesItsColumn) {
    // Thirteen characters: a sign, seven integer digits with two grouping commas, the point and
    // two decimals.
    EXPECT_EQ(reports::widestAmount("@n-13.2"), "-9,999,999.99");
    EXPECT_EQ(reports::widestAmount(reports::kQuantityPicture), "-999,999.99");
    EXPECT_EQ(reports::widestAmount(reports::kTotalPicture), "-999,999,999.99");
    EXPECT_EQ(reports::pageText(3, 5), "Page 3 of 5");
    // A total of 0 leaves off the " of N" part.
    EXPECT_EQ(reports::pageText(3, 0), "Page 3");
}

class ReportTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The offscreen platform lets the suite run without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "reports_test";
        static char* argv[] = {name, nullptr};
        // The application and its argc and argv are static because Qt keeps references to them,
        // and the application must outlive every test in the suite.
        static QGuiApplication application(argc, argv);
    }
    testsupport::TempDir dir;
};

TEST_F(ReportTextTest, TextWrapsAtWordsAndWithinAWordOnlyWhenTheWordIsWider) {
    QPdfWriter writer(QString::fromStdString(dir.file("t.pdf")));
    QPainter painter(&writer);
    reports::useFont(painter, 9);
    // The width is exactly that of the first three words, so the fourth must move to a second
    // line.
    const double width = reports::textWidth(painter, "RING THE BELL");
    EXPECT_EQ(reports::wrappedLines(painter, "RING THE BELL TWICE", width),
              QStringList({"RING THE BELL", "TWICE"}));
    // No word boundary falls inside twenty W's at half the width, so the word is broken within
    // itself; joining the pieces proves no character is lost or added.
    const QStringList code = reports::wrappedLines(painter, QString(20, 'W'), width / 2);
    EXPECT_GT(code.size(), 1);
    EXPECT_EQ(code.join(""), QString(20, 'W'));
    // The height grows with the number of wrapped lines, so two lines of the same font measure
    // twice one line.
    EXPECT_EQ(reports::textHeight(painter, "RING THE BELL TWICE", width),
              2 * reports::textHeight(painter, "RING", width));
    // Phone and fax stay whole on the line after an address that fills one.
    const QStringList lines = reports::joinedLines(
        painter, {"RING THE BELL", "Phone (02) 1234", "", "Fax (02) 5678"}, " ",
        reports::textWidth(painter, "Phone (02) 1234"));
    // The empty piece gives no line of its own, and each remaining piece fills the measured width,
    // so each lands on its own line.
    EXPECT_EQ(lines, QStringList({"RING THE BELL", "Phone (02) 1234", "Fax (02) 5678"}));
}

TEST_F(ReportTextTest, ColumnsSizedByTheirWidestValueAndOneTakesTheRest) {
    QPdfWriter writer(QString::fromStdString(dir.file("c.pdf")));
    QPainter painter(&writer);
    reports::useFont(painter, 9);
    // The gap is 10. The empty spec gets zero width, and the Text column, with its fourth flag
    // set, takes whatever width is left, so the last column ends at 500.
    const reports::Row row = reports::layColumns(
        painter, 0, 500, {{"Code", "ABCDEFGHIJ"}, {"Text", "", false, true}, {}, {"Total", "-999.99", true}},
        10);
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[0].width, reports::textWidth(painter, "ABCDEFGHIJ"));
    EXPECT_EQ(row[2].width, 0);
    EXPECT_DOUBLE_EQ(row[3].x + row[3].width, 500);
    EXPECT_DOUBLE_EQ(row[1].x, row[0].width + 10);
    // The zero-width third column adds no gap of its own: one 10 separates the Text column from
    // Total.
    EXPECT_DOUBLE_EQ(row[3].x, row[1].x + row[1].width + 10);
}

TEST_F(ReportTextTest, APdfIsDrawnBesideItsPlaceAndPutThereOnlyWhenWhole) {
    const std::string target = dir.file("out.pdf");
    // The target starts with "old", so the test can check that failed writes leave it alone.
    std::ofstream(target) << "old";
    const auto failing = [](const std::string&) { return reports::ReportOutcome{"no paper"}; };
    // The drawing callback's error comes back unchanged as the outcome's error.
    EXPECT_EQ(reports::writePdfFile(target, true, failing).error, "no paper");
    // Drawn but never finished: the writer's file has no end.
    const auto unfinished = [](const std::string& partial) {
        std::ofstream(partial) << "%PDF-1.4 and no more";
        return reports::ReportOutcome{};
    };
    // The callback reports success, but the file it wrote is not a finished PDF, so writePdfFile
    // still fails.
    EXPECT_NE(reports::writePdfFile(target, true, unfinished).error, "");
    std::string kept;
    // After both failures the target still holds its first line.
    std::getline(std::ifstream(target), kept);
    EXPECT_EQ(kept, "old");
    // The path is classified as an existing file, a folder, or a path that is free to write.
    EXPECT_EQ(reports::pdfTarget(target), reports::PdfTarget::Existing);
    EXPECT_EQ(reports::pdfTarget(dir.path().string()), reports::PdfTarget::Folder);
    EXPECT_EQ(reports::pdfTarget(dir.file("new.pdf")), reports::PdfTarget::Free);
}

} // namespace
