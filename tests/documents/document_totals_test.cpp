/*
 * Checks that order and estimate headers keep their tax, total, weight and hazard figures in step
 * with their lines, whichever way the lines are written. The ways covered are the update and
 * delete steps, plain adds and erases, quick orders, tagged imports, two processes at once and the
 * printed estimate. The fixture fills a price file, and its helpers create headers, read them back
 * by K_DOCNO and price lines from that file. Each test writes lines, then compares the stored
 * header with worked figures or with the lines summed in whole cents. Finalised documents must
 * refuse every line writer, and a line whose header cannot be written must be undone.
 */
#include "documents/document_numbers.h"
#include "documents/document_rules.h"
#include "documents/document_totals.h"
#include "documents/document_types.h"
#include "documents/estimate_lines.h"
#include "documents/order_lines.h"
#include "frame/startup.h"
#include "pricefile/price_file.h"
#include "pricefile/record_rules.h"
#include "pricefile/table_names.h"
#include "runtime/messages.h"
#include "support/price_file_rows.h"
#include "support/temp_dir.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

using namespace documents;

namespace {

// A data folder with a price file of a 186.53 part, a hazardous one of 1.25 kg and
// a plain one, all taxed at 10 %.
class DocumentTotalsTest : public ::testing::Test {
protected:
    // Every table and file the tests open lives under this folder, so each test starts from an
    // empty data set.
    testsupport::TempDir dir;
    // Collects the messages the writers show, so a test can check what the user was told after a
    // refused or failed write.
    runtime::ScriptedPresenter presenter;
    core::TableContext context;
    // The path is taken from the folder before SetUp fills the file; partForOrder and the imports
    // read the parts from it.
    std::string priceFile = dir.file("SHOP.TPS");

    void SetUp() override {
        registerDeleteRules();
        // Starts up on the temporary folder with ensureDocumentTypes as a start-up step, before
        // any table is opened.
        core::startUp(dir.path().string(), dir.file("state/pricedex.ini"),
                      core::StartupSteps{{}, {}, {ensureDocumentTypes}});
        core::PriceFile file(context, priceFile);
        // One tax record at a rate of 10, so a 186.53 part carries 18.653 of tax before rounding.
        file.TAX.record = core::TaxRecord{"*", 10, 0};
        ASSERT_TRUE(file.TAX.add().ok());
        // Each part is listed at half as much again as its cost; only HZ has a SPARE value, and it
        // is the hazardous one below.
        for (const auto& [code, cost, spare] :
             {std::tuple{"P186", 186.53, ""}, {"HZ", 20.0, "H000012500"}, {"PLAIN", 40.0, ""}}) {
            file.CAT.record = testsupport::listedPart(code);
            file.CAT.record.COST = cost;
            file.CAT.record.LIST = cost * 1.5;
            file.CAT.record.SPARE = spare;
            ASSERT_TRUE(file.CAT.add().ok());
        }
    }

    // Creates a header with the next order number and returns the record as the add left it,
    // including the id that addWithNextId gave it.
    OrhRecord newOrder() {
        core::OpenedTable<OrhRecord> orders(context, core::systemTableName("ORH_FILE"),
                                            orhLayout());
        OrhRecord header;
        header.DOCNO = runtime::Decimal::fromScaled(nextDocumentNumber(context, kOrderType), 0);
        header.DOCTYPE = kOrderType;
        EXPECT_TRUE(addWithNextId(orders, header).ok());
        return orders.record;
    }
    EshRecord newEstimate() {
        core::OpenedTable<EshRecord> estimates(context, core::systemTableName("ESH_FILE"),
                                               eshLayout());
        EshRecord header;
        header.DOCNO = runtime::Decimal::fromScaled(nextDocumentNumber(context, kEstimateType), 0);
        header.DOCTYPE = kEstimateType;
        EXPECT_TRUE(addWithNextId(estimates, header).ok());
        return estimates.record;
    }
    // Reads the header back by its number, so the tests see what the line writers left in the file
    // rather than the caller's copy.
    OrhRecord storedOrder(const OrhRecord& order) {
        core::OpenedTable<OrhRecord> orders(context, core::systemTableName("ORH_FILE"),
                                            orhLayout());
        orders.record.DOCNO = order.DOCNO;
        EXPECT_TRUE(orders.get(orders.key("K_DOCNO")).ok());
        return orders.record;
    }
    EshRecord storedEstimate(const EshRecord& estimate) {
        core::OpenedTable<EshRecord> estimates(context, core::systemTableName("ESH_FILE"),
                                               eshLayout());
        estimates.record.DOCNO = estimate.DOCNO;
        EXPECT_TRUE(estimates.get(estimates.key("K_DOCNO")).ok());
        return estimates.record;
    }
    // Prices the line from the price file with no price override; the line is only built, not
    // stored, so the caller chooses the writer.
    LineRecord partsLine(const OrhRecord& order, const std::string& code, double quantity) {
        const auto ordered = partForOrder(priceFile, code);
        EXPECT_TRUE(ordered.has_value());
        LineRecord line;
        line.DOCNO = order.DOCNO;
        line.TYPE = kPartsLine;
        line.CODE = code;
        line.QTY = quantity;
        recalculatePartsLine(line, ordered->part, ordered->prices, false, std::nullopt);
        return line;
    }
    // Setting STATUS to 1 finalises the order; only the header is written, straight through put.
    void finalise(const OrhRecord& order) {
        core::OpenedTable<OrhRecord> orders(context, core::systemTableName("ORH_FILE"),
                                            orhLayout());
        orders.record.DOCNO = order.DOCNO;
        ASSERT_TRUE(orders.get(orders.key("K_DOCNO")).ok());
        orders.record.STATUS = 1;
        ASSERT_TRUE(orders.put().ok());
    }
    // Counts every record in the table, whatever document it belongs to.
    std::int64_t lineCount(const char* table) {
        core::OpenedTable<LineRecord> lines(context, core::systemTableName(table),
                                            linesLayout(table));
        return lines.records();
    }
};

// Lines stored in cents, summed as printed.
std::int64_t printedCents(double amount) {
    // Rounds to the nearest cent, the way the line is printed: 18.653 gives 1865.
    return std::llround(amount * 100);
}

TEST_F(DocumentTotalsTest, EveryAddChangeAndDeleteOfALineBringsTheOrderHeaderUpToDate) {
    const OrhRecord order = newOrder();
    core::OpenedTable<LineRecord> lines(context, core::systemTableName("ORL_FILE"), orlLayout());
    // One P186 line: 186.53 plus 10 % tax of 18.653, rounded to 18.65, gives a header total of
    // 205.18 with the tax included.
    ASSERT_TRUE(addWithNextId(lines, partsLine(order, "P186", 1)).ok());
    OrhRecord stored = storedOrder(order);
    EXPECT_DOUBLE_EQ(stored.TAX, 18.65);
    EXPECT_DOUBLE_EQ(stored.TOTAL, 205.18);
    EXPECT_EQ(stored.HAZARDOUS, 0);

    // A change through the update step, as the line form saves it.
    lines.record.QTY = 2;
    // The test sets the new line figures itself: twice 186.53 is 373.06, and 37.306 of tax rounds
    // to 37.31.
    lines.record.TOTAL = 373.06;
    lines.record.TAX = 37.31;
    // updateRecord writes the table's current record, the P186 line, and the header becomes 373.06
    // plus 37.31, which is 410.37.
    EXPECT_EQ(core::updateRecord(lines, true), core::WriteResult::Done);
    stored = storedOrder(order);
    EXPECT_DOUBLE_EQ(stored.TOTAL, 410.37);

    // A hazardous line marks the header; its delete through the delete step clears it.
    ASSERT_TRUE(addWithNextId(lines, partsLine(order, "HZ", 4)).ok());
    stored = storedOrder(order);
    EXPECT_EQ(stored.HAZARDOUS, 1);
    EXPECT_DOUBLE_EQ(stored.WEIGHT, 5.0);
    // deleteRecord removes the record last added, the HZ line, so the header goes back to the
    // figures of the P186 line alone.
    EXPECT_EQ(core::deleteRecord(context, lines), core::WriteResult::Done);
    stored = storedOrder(order);
    EXPECT_EQ(stored.HAZARDOUS, 0);
    EXPECT_DOUBLE_EQ(stored.WEIGHT, 0);
    EXPECT_DOUBLE_EQ(stored.TOTAL, 410.37);

    // A plain erase of the last line leaves an empty order.
    lines.setKey(lines.key("K_ID"));
    ASSERT_TRUE(lines.next().ok());
    ASSERT_TRUE(lines.erase().ok());
    stored = storedOrder(order);
    EXPECT_DOUBLE_EQ(stored.TOTAL, 0);
    EXPECT_DOUBLE_EQ(stored.TAX, 0);
}

TEST_F(DocumentTotalsTest, AnEstimateHeaderFollowsItsLines) {
    const EshRecord estimate = newEstimate();
    core::OpenedTable<LineRecord> lines(context, core::systemTableName("ESL_FILE"), eslLayout());
    // Units include tax at 10 %: 110 × 2 is 220 with 20 of tax, and 55 less 40 % is 33 with 3 of
    // tax, so the header holds 253 and 23.
    for (const auto& [unit, quantity, disc] : {std::tuple{110.0, 2.0, 0.0}, {55.0, 1.0, 40.0}}) {
        LineRecord line;
        line.DOCNO = estimate.DOCNO;
        line.TYPE = kPartsLine;
        line.QTY = quantity;
        line.DISC = disc;
        // The sell price and tax in the price set are 0, so the unit passed in is the price the
        // line takes.
        recalculateEstimateLine(line, {}, {0, 0, 10}, unit);
        ASSERT_TRUE(addWithNextId(lines, line).ok());
    }
    EshRecord stored = storedEstimate(estimate);
    EXPECT_DOUBLE_EQ(stored.DOCTOTAL, 253.00);
    EXPECT_DOUBLE_EQ(stored.TOTAL_TAX, 23.00);
    EXPECT_DOUBLE_EQ(stored.TOTAL_DISC, 40);
    // deleteRecord removes the current record, the discounted 55 line, leaving 220 and no
    // discount.
    EXPECT_EQ(core::deleteRecord(context, lines), core::WriteResult::Done);
    stored = storedEstimate(estimate);
    EXPECT_DOUBLE_EQ(stored.DOCTOTAL, 220.00);
    EXPECT_DOUBLE_EQ(stored.TOTAL_DISC, 0);
}

TEST_F(DocumentTotalsTest, QuickOrdersAndTaggedImportsLeaveTotalsThatAddUp) {
    OrhRecord order = newOrder();
    LineRecord line = partsLine(order, "P186", 1);
    const auto ordered = partForOrder(priceFile, "P186");
    // Ordering the same one-unit line twice leaves two units of P186; order is updated in place
    // and must match what is stored.
    ASSERT_TRUE(quickOrderPart(context, order, line, ordered->prices).ok());
    ASSERT_TRUE(quickOrderPart(context, order, line, ordered->prices).ok());
    EXPECT_DOUBLE_EQ(order.TOTAL, 410.37); // 373.06 and the tax of 2 x 18.653
    EXPECT_EQ(order, storedOrder(order));

    int added = 0;
    // HZ at 20 and PLAIN at 40 add 60 plus 6 of tax, taking the header from 410.37 to 476.37.
    ASSERT_TRUE(importTaggedLines(context, order, priceFile, {"HZ", "PLAIN"}, added).ok());
    EXPECT_EQ(added, 2);
    EXPECT_DOUBLE_EQ(storedOrder(order).TOTAL, 476.37);

    const EshRecord estimate = newEstimate();
    ASSERT_TRUE(
        importTaggedEstimateLines(context, estimate, priceFile, {"P186", "PLAIN"}, added).ok());
    std::vector<LineRecord> lines;
    ASSERT_TRUE(documentLines(context, "ESL_FILE", estimate.DOCNO, lines).ok());
    // Estimate lines carry their tax inside TOTAL, so DOCTOTAL is compared with the plain sum of
    // the line totals, each rounded to the printed cent.
    std::int64_t tax = 0, total = 0;
    for (const LineRecord& l : lines) {
        tax += printedCents(l.TAX);
        total += printedCents(l.TOTAL);
    }
    const EshRecord stored = storedEstimate(estimate);
    EXPECT_GT(total, 0);
    EXPECT_EQ(printedCents(stored.TOTAL_TAX), tax);
    EXPECT_EQ(printedCents(stored.DOCTOTAL), total);
}

TEST_F(DocumentTotalsTest, LinesOfAFinalisedDocumentAreRefusedForEveryWriter) {
    OrhRecord order = newOrder();
    core::OpenedTable<LineRecord> lines(context, core::systemTableName("ORL_FILE"), orlLayout());
    ASSERT_TRUE(addWithNextId(lines, partsLine(order, "P186", 1)).ok());
    finalise(order);
    const OrhRecord before = storedOrder(order);

    // Each writer refuses with kWriteRefused and a message that names the document type.
    const store::Status added = addWithNextId(lines, partsLine(order, "PLAIN", 1));
    EXPECT_EQ(added.code, core::kWriteRefused);
    EXPECT_EQ(added.text, "ORDER Finalised, Editing Not Permitted");
    // imported starts at -1, so the check proves the import set it to 0 rather than leaving it
    // alone.
    int imported = -1;
    EXPECT_EQ(importTaggedLines(context, order, priceFile, {"PLAIN"}, imported).code,
              core::kWriteRefused);
    EXPECT_EQ(imported, 0);
    const auto ordered = partForOrder(priceFile, "P186");
    EXPECT_EQ(quickOrderPart(context, order, partsLine(order, "P186", 1), ordered->prices).code,
              core::kWriteRefused);

    // The one stored line is read back and its QTY changed; the update, delete and erase paths
    // must all leave it and the header as they were.
    lines.setKey(lines.key("K_ID"));
    ASSERT_TRUE(lines.next().ok());
    lines.record.QTY = 9;
    EXPECT_EQ(core::updateRecord(lines, true), core::WriteResult::Refused);
    // updateRecord returns only a result, so the refusal text is read from the last message the
    // presenter was shown.
    ASSERT_FALSE(presenter.shown().empty());
    EXPECT_EQ(presenter.shown().back().text, "ORDER Finalised, Editing Not Permitted");
    EXPECT_EQ(core::deleteRecord(context, lines), core::WriteResult::Refused);
    EXPECT_EQ(lines.erase().code, core::kWriteRefused);

    EXPECT_EQ(lineCount("ORL_FILE"), 1);
    std::vector<LineRecord> kept;
    ASSERT_TRUE(documentLines(context, "ORL_FILE", order.DOCNO, kept).ok());
    EXPECT_DOUBLE_EQ(kept.at(0).QTY, 1);
    EXPECT_EQ(storedOrder(order), before);

    // The finalised order itself may still go, with its lines.
    core::OpenedTable<OrhRecord> orders(context, core::systemTableName("ORH_FILE"), orhLayout());
    orders.record.DOCNO = order.DOCNO;
    ASSERT_TRUE(orders.get(orders.key("K_DOCNO")).ok());
    EXPECT_EQ(core::deleteRecord(context, orders), core::WriteResult::Done);
    EXPECT_EQ(lineCount("ORL_FILE"), 0);

    // An estimate says its own type.
    EshRecord estimate = newEstimate();
    {
        core::OpenedTable<EshRecord> estimates(context, core::systemTableName("ESH_FILE"),
                                               eshLayout());
        estimates.record.DOCNO = estimate.DOCNO;
        ASSERT_TRUE(estimates.get(estimates.key("K_DOCNO")).ok());
        // STATUS 1 finalises the estimate as it does an order; the refusal text names ESTIMATE
        // instead.
        estimates.record.STATUS = 1;
        ASSERT_TRUE(estimates.put().ok());
    }
    const store::Status refused =
        importTaggedEstimateLines(context, estimate, priceFile, {"PLAIN"}, imported);
    EXPECT_EQ(refused.text, "ESTIMATE Finalised, Editing Not Permitted");
    EXPECT_EQ(lineCount("ESL_FILE"), 0);
}

// A station that holds the order header file beyond the wait: the line is not kept
// without its header, and the writer says why.
TEST_F(DocumentTotalsTest, ALineWhoseHeaderCannotBeWrittenIsRolledBack) {
    OrhRecord order = newOrder();
    core::OpenedTable<LineRecord> lines(context, core::systemTableName("ORL_FILE"), orlLayout());
    ASSERT_TRUE(addWithNextId(lines, partsLine(order, "PLAIN", 1)).ok());
    const OrhRecord before = storedOrder(order);
    // The one line must still have QTY 1 and the header must match the copy read before the failed
    // writes.
    const auto keptAsItWas = [&] {
        std::vector<LineRecord> kept;
        ASSERT_TRUE(documentLines(context, "ORL_FILE", order.DOCNO, kept).ok());
        ASSERT_EQ(kept.size(), 1U);
        EXPECT_DOUBLE_EQ(kept[0].QTY, 1);
        EXPECT_EQ(storedOrder(order), before);
    };

    // Another station writing the header file: the quick order's line is not changed.
    {
        // begin on a second shared handle holds the header file, so quickOrderPart gives up with
        // kFileLocked and a message, and the line keeps QTY 1.
        std::shared_ptr<store::DataFile> other;
        ASSERT_TRUE(
            store::DataFile::open(dir.file("ORH-FILE.TPS"), store::OpenMode::Shared, other).ok());
        ASSERT_TRUE(other->begin().ok());
        const auto ordered = partForOrder(priceFile, "PLAIN");
        const store::Status status =
            quickOrderPart(context, order, partsLine(order, "PLAIN", 2), ordered->prices);
        EXPECT_EQ(status.code, store::kFileLocked);
        EXPECT_FALSE(status.text.empty());
        // The other handle's transaction is rolled back so it no longer holds the file for the
        // next step.
        other->rollback();
    }
    keptAsItWas();

    // Another station reading the header file while the line form saves: the line is
    // written, then the header cannot be committed, and the line goes back too.
    const std::string held = dir.file("held"), done = dir.file("done");
    // A background sqlite3 shell opens a read transaction on the header file and touches held once
    // it holds it. It keeps the transaction for 8 seconds, then touches done when it exits.
    ASSERT_EQ(testsupport::runCommand("((echo 'BEGIN; SELECT count(*) FROM ORH_FILE;'; echo "
                                      "'.system touch " +
                                      held + "'; sleep 8) | sqlite3 '" + dir.file("ORH-FILE.TPS") +
                                      "' >/dev/null; touch " + done + ") >/dev/null 2>&1 &"),
              0);
    // Waits up to 5 seconds for held, so the update only starts once the read transaction is open.
    for (int i = 0; i < 500 && !std::filesystem::exists(held); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::exists(held));
    lines.setKey(lines.key("K_ID"));
    ASSERT_TRUE(lines.next().ok());
    lines.record.QTY = 3;
    lines.record.TOTAL = 120;
    const std::size_t messages = presenter.shown().size();
    // The line is written, but the reader blocks the header commit, so updateRecord returns
    // Failed, shows exactly one message and undoes the line change.
    EXPECT_EQ(core::updateRecord(lines, true), core::WriteResult::Failed);
    EXPECT_EQ(presenter.shown().size(), messages + 1);
    // Waits up to 10 seconds for the shell to end before the lines are checked.
    for (int i = 0; i < 1000 && !std::filesystem::exists(done); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    keptAsItWas();
}

// Two stations adding lines to one order at once: the header is the sum of them all.
TEST_F(DocumentTotalsTest, StationsAddingLinesAtOnceLeaveAHeaderOfAllTheLines) {
    // Two processes of 60 lines each; the header must end as the sum of all 120.
    constexpr int kStations = 2, kEach = 60;
    const OrhRecord order = newOrder();
    {
        // The table exists, as the order form leaves it.
        core::OpenedTable<LineRecord> lines(context, core::systemTableName("ORL_FILE"),
                                            orlLayout());
    }
    // Starts one ADD_ORDER_LINES process per station in the background, giving each the folder,
    // the order number and the line count. Their error output goes to errors.txt, and the shell
    // waits for all of them.
    std::string command = "cd '" + dir.path().string() + "' && (";
    for (int i = 0; i < kStations; ++i)
        command += std::string(ADD_ORDER_LINES) + " '" + dir.path().string() + "' " +
                   std::to_string(order.DOCNO.toScaled(0)) + " " + std::to_string(kEach) +
                   " 2>> errors.txt & ";
    command += "wait)";
    ASSERT_EQ(testsupport::runCommand(command), 0);
    std::vector<LineRecord> lines;
    ASSERT_TRUE(documentLines(context, "ORL_FILE", order.DOCNO, lines).ok());
    std::string errors;
    // The errors are read only to explain a wrong line count in the failure message.
    testsupport::runCommand("cat '" + dir.file("errors.txt") + "'", &errors);
    ASSERT_EQ(lines.size(), std::size_t{kStations * kEach}) << errors;
    std::int64_t total = 0, tax = 0;
    for (const LineRecord& line : lines) {
        total += printedCents(line.TOTAL);
        tax += printedCents(line.TAX);
    }
    const OrhRecord stored = storedOrder(order);
    // Order line TOTAL excludes tax, so the header TOTAL must equal the summed line totals plus
    // the summed taxes, each in whole cents.
    EXPECT_EQ(printedCents(stored.TAX), tax);
    EXPECT_EQ(printedCents(stored.TOTAL), total + tax);
}

} // namespace

namespace {

// The numbers at the end of a line of pdftotext's layout ("1,234.56" as 123456 cents).
std::vector<std::int64_t> trailingAmounts(const std::string& line) {
    // Every word is tried, so the result holds all the amounts on the line in order; the caller
    // takes the last ones.
    std::vector<std::int64_t> amounts;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        std::string digits;
        for (char c : word)
            if (c != ',') digits += c;
        const std::size_t dot = digits.find('.');
        // Only words with exactly two digits after the first dot, made of digits, minus signs and
        // dots, count: 1,234.56 passes, while 12.5 and G.S.T. do not.
        if (dot == std::string::npos || dot + 3 != digits.size() ||
            digits.find_first_not_of("-0123456789.") != std::string::npos)
            continue;
        // Removing the dot makes the digits read as cents: 1234.56 becomes 123456.
        digits.erase(dot, 1);
        amounts.push_back(std::stoll(digits));
    }
    return amounts;
}

// A 70-line estimate and order whose line amounts are worked out in fractions of a
// cent (a tenth of a tax-inclusive price, discounts): the lines as printed add up to
// the printed totals.
TEST_F(DocumentTotalsTest, SeventyPrintedLinesAddUpToThePrintedTotalsToTheCent) {
    constexpr int kLines = 70;
    const EshRecord estimate = newEstimate();
    OrhRecord order = newOrder();
    {
        core::OpenedTable<LineRecord> estimateLines(context, core::systemTableName("ESL_FILE"),
                                                    eslLayout());
        core::OpenedTable<LineRecord> orderLines(context, core::systemTableName("ORL_FILE"),
                                                 orlLayout());
        const auto ordered = partForOrder(priceFile, "P186");
        // Line i has QTY 1 + i % 3 and a unit of 7.33 + 1.37 i; for i = 1 that is two at 8.70,
        // whose tax of 17.40 / 11 = 1.5818 is not a whole cent.
        for (int i = 1; i <= kLines; ++i) {
            LineRecord line;
            line.DOCNO = estimate.DOCNO;
            line.TYPE = kPartsLine;
            line.CODE = "C" + std::to_string(100 + i);
            line.DESC = "PART " + line.CODE;
            line.QTY = 1 + i % 3;
            recalculateEstimateLine(line, {}, {0, 0, 10}, 7.33 + i * 1.37);
            ASSERT_TRUE(addWithNextId(estimateLines, line).ok());
            // Order line i takes 1 + i % 4 units of P186 with a price override of 3.17 + 0.731 i,
            // which is 3.901 for i = 1, so its amounts also fall between cents.
            LineRecord ordered70 = partsLine(order, "P186", 1 + i % 4);
            recalculatePartsLine(ordered70, ordered->part, ordered->prices, false,
                                 3.17 + i * 0.731);
            ASSERT_TRUE(addWithNextId(orderLines, ordered70).ok());
        }
    }
    std::vector<LineRecord> lines;
    ASSERT_TRUE(documentLines(context, "ORL_FILE", order.DOCNO, lines).ok());
    std::int64_t orderTax = 0, orderTotal = 0;
    for (const LineRecord& line : lines) {
        orderTax += printedCents(line.TAX);
        orderTotal += printedCents(line.TOTAL);
    }
    const OrhRecord storedOrderHeader = storedOrder(order);
    EXPECT_EQ(printedCents(storedOrderHeader.TAX), orderTax);
    EXPECT_EQ(printedCents(storedOrderHeader.TOTAL), orderTotal + orderTax);

    const std::string pdf = dir.file("estimate.pdf");
    // The command-line program prints the estimate to a PDF, and pdftotext -layout turns it back
    // into lines of text.
    ASSERT_EQ(testsupport::runCommand("cd '" + dir.path().string() + "' && " +
                                      testsupport::cliProgram() + " --data '" +
                                      dir.path().string() + "' print estimate " +
                                      std::to_string(estimate.DOCNO.toScaled(0)) + " --pdf '" +
                                      pdf + "' >/dev/null 2>&1"),
              0);
    std::string text;
    ASSERT_EQ(testsupport::runCommand("pdftotext -layout '" + pdf + "' -", &text), 0);
    std::istringstream printed(text);
    // gst and total start at -1, so a missing totals row fails the comparison.
    std::int64_t lineTax = 0, lineTotal = 0, gst = -1, total = -1;
    int printedLines = 0;
    for (std::string line; std::getline(printed, line);) {
        const auto amounts = trailingAmounts(line);
        // A part line contains its description, PART C and a number, and its last two amounts are
        // its tax and its total; the other branches pick the GST and total rows.
        if (line.find("PART C") != std::string::npos && amounts.size() >= 2) {
            lineTax += amounts[amounts.size() - 2];
            lineTotal += amounts.back();
            ++printedLines;
        } else if (line.find("G.S.T.") != std::string::npos && !amounts.empty()) {
            gst = amounts.back();
        } else if (line.find("Total (Inc GST)") != std::string::npos && !amounts.empty()) {
            total = amounts.back();
        }
    }
    // Exactly 70 part lines must be found, so a line that is lost or read twice fails before the
    // sums are compared.
    ASSERT_EQ(printedLines, kLines) << text;
    EXPECT_EQ(lineTax, gst) << text;
    EXPECT_EQ(lineTotal, total) << text;
}

} // namespace
