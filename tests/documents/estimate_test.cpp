/*
 * Checks how estimate lines are priced, how an estimate's totals are worked out and how an
 * estimate is transferred into the linked job files. A standalone test prices one line from a sell
 * price that includes tax, with a discount and a minimum unit. The fixture starts up with the link
 * and document types, writes demo linked data and stores an estimate with a parts line and a text
 * line. Its tests open the linked tables through an ActiveLink built from one link record. They
 * check the recalculated totals and what transferEstimate writes to the vehicle, job and job-line
 * tables, including a second transfer and a refused one.
 */
#include "documents/document_numbers.h"
#include "documents/document_totals.h"
#include "documents/document_types.h"
#include "documents/estimate_lines.h"
#include "documents/estimate_transfer.h"
#include "frame/startup.h"
#include "linked/link_table.h"
#include "linked/linked_table.h"
#include "linked_demo.h"
#include "pricefile/table_names.h"
#include "runtime/messages.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace documents;
using linked::LinkedFile;
using linked::LinkedTable;

namespace {

TEST(EstimateLines, AmountsIncludeTaxAndTheDiscountComesOffTheUnit) {
    const EstimatePrices prices{110.0, 10.0, 10.0};
    core::CatRecord part;
    part.SPARE = "H000001000";
    LineRecord line;
    line.QTY = 2;
    // Sell 110 includes tax at a rate of 10, so each unit carries 110 / 11 = 10 of tax; two units
    // give 220 with 20 of tax, and a unit of 0 takes the sell price.
    recalculateEstimateLine(line, part, prices, 0);
    EXPECT_NEAR(line.UNIT, 110, 1e-9);
    EXPECT_NEAR(line.TAX, 20, 1e-9);
    EXPECT_NEAR(line.TOTAL, 220, 1e-9);
    EXPECT_EQ(line.HAZARDOUS, "H");
    line.DISC = 10;
    // A 10 % discount on the 110 unit: 220 less 22 is 198, and its tax, 198 / 11, is 18.
    recalculateEstimateLine(line, part, prices, 110);
    EXPECT_NEAR(line.TAX, 18, 1e-9);
    EXPECT_NEAR(line.TOTAL, 198, 1e-9);
    // A unit below a cent is no choice: sell 1 is taken.
    line.DISC = 0;
    recalculateEstimateLine(line, part, {55.0, 5.0, 10.0}, 0.005);
    EXPECT_NEAR(line.UNIT, 55, 1e-9);
    // 0.01 is a whole cent, so it is kept as the unit.
    recalculateEstimateLine(line, part, {55.0, 5.0, 10.0}, 0.01);
    EXPECT_NEAR(line.UNIT, 0.01, 1e-9);
}

class EstimateTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    runtime::ScriptedPresenter presenter;
    // The linked data folder under the temporary one, filled with demo data in SetUp.
    std::string korvo = testsupport::linkDataPath(dir.file("korvo"));
    core::TableContext context;
    // The estimate as stored, with its id, shared by SetUp, addLine and the tests.
    EshRecord estimate;

    void SetUp() override {
        core::startUp(dir.path().string(), dir.file("state/pricedex.ini"),
                      core::StartupSteps{{}, {}, {linked::ensureLinkRecords, ensureDocumentTypes}});
        ASSERT_TRUE(testsupport::writeKorvoDemo(korvo, 10).ok());
        estimate.DOCNO =
            runtime::Decimal::fromScaled(nextDocumentNumber(context, kEstimateType), 0);
        estimate.DOCTYPE = kEstimateType;
        estimate.DATE = 81000;
        estimate.CUSTID = "c2001";
        estimate.DESC = "SERVICE PARTS";
        core::OpenedTable<EshRecord> estimates(context, core::systemTableName("ESH_FILE"),
                                               eshLayout());
        ASSERT_TRUE(addWithNextId(estimates, estimate));
        // The stored record replaces the local one so that it carries the id the add assigned.
        estimate = estimates.record;
        // A parts line of 220 with 20 of tax and a text line of 55 with 5 of tax, both QTY 2 with
        // a 10 % discount.
        addLine(kPartsLine, "EST-PART", 220, 20);
        addLine(kTextLine, "", 55, 5);
    }
    // Stores the given total and tax as they are, with UNIT set to half the total; nothing is
    // recalculated.
    void addLine(std::int32_t type, const std::string& code, double total, double tax) {
        core::OpenedTable<LineRecord> lines(context, core::systemTableName("ESL_FILE"),
                                            eslLayout());
        LineRecord line;
        line.DOCNO = estimate.DOCNO;
        line.TYPE = type;
        line.CODE = code;
        line.DESC = "DESC " + code;
        line.DETAILS = "LABOUR";
        line.QTY = 2;
        line.UNIT = total / 2;
        line.DISC = 10;
        line.TOTAL = total;
        line.TAX = tax;
        ASSERT_TRUE(addWithNextId(lines, line));
    }
    // Builds the active link from one fixed link record that points at the linked data folder;
    // each call makes a new one.
    linked::ActiveLink active() const {
        const linked::LnkRecord link{103, "KORVO", "KORVO", korvo, "KVSTOCK.TPS"};
        return linked::ActiveLink{link, linked::LinkedFileSet(link)};
    }
    // Opens one linked table at the path that the link's file set gives for it, failing the test
    // if the open does not succeed.
    std::unique_ptr<LinkedTable> open(LinkedFile file) {
        std::unique_ptr<LinkedTable> opened;
        EXPECT_TRUE(LinkedTable::open(file, active().files.path(file), opened).ok());
        return opened;
    }
};

TEST_F(EstimateTest, TotalsFollowTheLines) {
    double subTotal = 0;
    ASSERT_TRUE(recalculateEstimateTotals(context, estimate, subTotal).ok());
    // subTotal leaves tax out: 220 - 20 plus 55 - 5 is 250, with 25 of tax and a document total of
    // 275.
    EXPECT_NEAR(subTotal, 250, 1e-9);
    EXPECT_NEAR(estimate.TOTAL_TAX, 25, 1e-9);
    EXPECT_NEAR(estimate.DOCTOTAL, 275, 1e-9);
}

TEST_F(EstimateTest, ATransferMakesAJobAndTheGeneralWorkVehicleOnce) {
    const TransferOutcome first = transferEstimate(context, estimate, {}, active(), {});
    ASSERT_TRUE(first.error.empty()) << first.error;
    EXPECT_EQ(first.lines, 2);
    // The first transfer carries both lines and adds one stock record, for the parts line's code.
    EXPECT_EQ(first.stockAdded, 1);
    auto vehicles = open(LinkedFile::VH);
    ASSERT_EQ(vehicles->table().records(), 1);
    vehicles->table().setKey(vehicles->key("VEHNO_KEY"));
    ASSERT_TRUE(vehicles->table().next().ok());
    // The vehicle number is the customer id in upper case.
    EXPECT_EQ(vehicles->text("VEHNO"), "C2001");
    EXPECT_EQ(vehicles->text("MAKE"), "General Work");

    auto jobs = open(LinkedFile::BKH);
    jobs->clear();
    jobs->setInteger("JOBNO", first.linkedNumber);
    ASSERT_TRUE(jobs->table().get(jobs->key("JOBNO_KEY")).ok());
    EXPECT_EQ(jobs->text("INV_TYPE"), "EST");
    EXPECT_EQ(jobs->text("OPER"), "XXX");
    EXPECT_EQ(jobs->text("REGO"), "C2001");
    EXPECT_EQ(jobs->text("JDESC"), "SERVICE PARTS");
    EXPECT_EQ(jobs->integer("BDATE"), 81000);
    // The job takes the header's total and tax, 275 and 25.
    EXPECT_DOUBLE_EQ(jobs->number("TOTAL_AMOUNT"), 275);
    EXPECT_DOUBLE_EQ(jobs->number("GST_AMOUNT"), 25);

    auto lines = open(LinkedFile::BKL);
    lines->table().setKey(lines->key("BKL_KEY"));
    ASSERT_TRUE(lines->table().next().ok());
    EXPECT_EQ(lines->text("TYPE"), "P");
    EXPECT_EQ(lines->integer("LINO"), 1);
    // The parts line goes across at its unit of 110, with a discount amount of 10 % of 2 × 110,
    // which is 22.
    EXPECT_DOUBLE_EQ(lines->number("PRICE"), 110);
    EXPECT_DOUBLE_EQ(lines->number("DISC_AMOUNT"), 22);
    EXPECT_DOUBLE_EQ(lines->number("DISC_RATE"), 10);
    ASSERT_TRUE(lines->table().next().ok());
    // The text line becomes a D line whose DESC is the estimate line's DETAILS.
    EXPECT_EQ(lines->text("TYPE"), "D");
    EXPECT_EQ(lines->text("DESC"), "LABOUR");

    // A second transfer takes the next job number and reuses the vehicle and the stock record.
    const TransferOutcome second = transferEstimate(context, estimate, {}, active(), {});
    EXPECT_EQ(second.linkedNumber, first.linkedNumber + 1);
    EXPECT_EQ(second.stockAdded, 0);
    EXPECT_EQ(open(LinkedFile::VH)->table().records(), 1);
    EXPECT_EQ(open(LinkedFile::BKH)->table().records(), 2);

    estimate.CUSTID = "NOBODY";
    // An unknown customer stops the transfer with an error, and no job is written.
    const TransferOutcome refused = transferEstimate(context, estimate, {}, active(), {});
    EXPECT_NE(refused.error.find("Unable to Get KRV Cust Record |"), std::string::npos);
    EXPECT_EQ(open(LinkedFile::BKH)->table().records(), 2);
}

} // namespace
