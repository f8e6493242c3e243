/*
 * Tests document numbering, header and estimate totals, delete rules and the conversion of an
 * older line layout, each against a fresh data folder. SetUp registers the delete rules and starts
 * up with ensureDocumentTypes, so the order and estimate types exist and "INVOICE" does not.
 * addOrder and addLine write ORH_FILE and ORL_FILE rows through addWithNextId with DOCNO as a
 * scale-0 Decimal; this lets the numbering test put numbers in use and the totals test compute
 * from real lines. The last test runs the NUMBER_ORDERS program four times in parallel and checks
 * the numbers it hands out.
 */
#include "documents/document_numbers.h"
#include "documents/document_totals.h"
#include "documents/document_rules.h"
#include "documents/document_types.h"
#include "frame/startup.h"
#include "pricefile/record_rules.h"
#include "pricefile/table_names.h"
#include "runtime/messages.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <tuple>

using namespace documents;

namespace {

class DocumentNumbersTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    runtime::ScriptedPresenter presenter;
    core::TableContext context;

    void SetUp() override {
        // The totals test depends on these rules: a supplier named by an order cannot be deleted,
        // and deleting a header takes its lines with it.
        registerDeleteRules();
        core::startUp(dir.path().string(), dir.file("state/pricedex.ini"),
                      core::StartupSteps{{}, {}, {ensureDocumentTypes}});
    }
    // Supplier "0" is the default; the delete test passes "1" to make a supplier that is in use.
    void addOrder(std::int64_t number, const std::string& supplier = "0") {
        core::OpenedTable<OrhRecord> orders(context, core::systemTableName("ORH_FILE"),
                                            orhLayout());
        OrhRecord header;
        header.DOCNO = runtime::Decimal::fromScaled(number, 0);
        header.DOCTYPE = kOrderType;
        header.SUPPID = supplier;
        ASSERT_TRUE(addWithNextId(orders, header));
    }
    void addLine(std::int64_t docno, double total, double tax, const std::string& hazard = "",
                 std::int32_t type = kPartsLine) {
        core::OpenedTable<LineRecord> lines(context, core::systemTableName("ORL_FILE"),
                                            orlLayout());
        LineRecord line;
        line.DOCNO = runtime::Decimal::fromScaled(docno, 0);
        line.TYPE = type;
        line.TOTAL = total;
        line.TAX = tax;
        line.HAZARDOUS = hazard;
        // Only parts lines carry a weight, so order 102's two parts lines add up to a header
        // WEIGHT of 3.
        line.WEIGHT = type == kPartsLine ? 1.5 : 0;
        ASSERT_TRUE(addWithNextId(lines, line));
    }
};

TEST_F(DocumentNumbersTest, NumbersStartAt101SkipNumbersInUseAndComeBackWhenCancelled) {
    // Numbers start at 101, and lastDocumentNumber reports the number just handed out.
    EXPECT_EQ(nextDocumentNumber(context, kOrderType), 101);
    EXPECT_EQ(lastDocumentNumber(context, kOrderType), 101);
    // Estimates keep their own sequence, so they also start at 101.
    EXPECT_EQ(nextDocumentNumber(context, kEstimateType), 101);

    // The last number moves from 101 to 205. Numbers 206 and 207 are then taken by orders, so the
    // next free number is 208.
    ASSERT_TRUE(setLastDocumentNumber(context, kOrderType, 101, 205).ok());
    addOrder(206);
    addOrder(207);
    EXPECT_EQ(nextDocumentNumber(context, kOrderType), 208);
    EXPECT_EQ(lastDocumentNumber(context, kOrderType), 208);

    // A cancelled new order gives its number back; not once another was handed out.
    EXPECT_TRUE(returnDocumentNumber(context, kOrderType, 208));
    EXPECT_EQ(nextDocumentNumber(context, kOrderType), 208);
    const std::int64_t other = nextDocumentNumber(context, kOrderType);
    EXPECT_EQ(other, 209);
    EXPECT_FALSE(returnDocumentNumber(context, kOrderType, 208));
    EXPECT_EQ(lastDocumentNumber(context, kOrderType), 209);
    // An unknown document type gives 0 and shows an error message.
    EXPECT_EQ(nextDocumentNumber(context, "INVOICE"), 0);
    EXPECT_EQ(presenter.shown().back().text.rfind("Error Reading DocType File", 0), 0u);
}

TEST_F(DocumentNumbersTest, TotalsFollowTheLinesAndTheFirstIdentifierIsOne) {
    addOrder(101);
    core::OpenedTable<OrhRecord> orders(context, core::systemTableName("ORH_FILE"), orhLayout());
    orders.setKey(orders.key("K_ID"));
    ASSERT_TRUE(orders.next().ok());
    EXPECT_EQ(orders.record.ID, 1);

    // A text line adds its total to the subtotal but no tax, weight or hazard.
    addLine(101, 12.50, 0, "", kTextLine);
    OrhRecord header = orders.record;
    double subTotal = 0;
    ASSERT_TRUE(recalculateOrderTotals(context, header, subTotal).ok());
    EXPECT_DOUBLE_EQ(subTotal, 12.50);
    EXPECT_DOUBLE_EQ(header.TAX, 0);
    EXPECT_DOUBLE_EQ(header.TOTAL, 12.50);
    EXPECT_EQ(header.HAZARDOUS, 0);

    addOrder(102);
    addLine(102, 60, 6);
    // The "H" hazard on a single line is enough to set the header's HAZARDOUS to 1.
    addLine(102, 40, 4, "H");
    // The header record is reused with only DOCNO changed, so the totals are computed from order
    // 102's lines.
    header.DOCNO = runtime::Decimal::fromScaled(102, 0);
    ASSERT_TRUE(recalculateOrderTotals(context, header, subTotal).ok());
    EXPECT_DOUBLE_EQ(subTotal, 100);
    EXPECT_DOUBLE_EQ(header.TAX, 10);
    EXPECT_DOUBLE_EQ(header.TOTAL, 110);
    EXPECT_DOUBLE_EQ(header.WEIGHT, 3);
    EXPECT_EQ(header.HAZARDOUS, 1);

    // Deleting the header takes its lines; a supplier an order names stays.
    core::OpenedTable<NamRecord> names(context, core::systemTableName("NAM_FILE"), namLayout());
    NamRecord supplier;
    supplier.NAME = "ACME PARTS";
    ASSERT_TRUE(addWithNextId(names, supplier));
    EXPECT_EQ(names.record.ID, 1);
    addOrder(103, "1");
    names.setKey(names.key("K_ID"));
    ASSERT_TRUE(names.next().ok());
    // Order 103 names supplier 1, so its delete fails and the record count stays at 1.
    EXPECT_EQ(core::deleteRecord(context, names), core::WriteResult::Failed);
    EXPECT_EQ(names.records(), 1);

    orders.record.DOCNO = runtime::Decimal::fromScaled(102, 0);
    ASSERT_TRUE(orders.get(orders.key("K_DOCNO")).ok());
    // Deleting order 102 removes its two lines, leaving only order 101's text line.
    EXPECT_EQ(core::deleteRecord(context, orders), core::WriteResult::Done);
    core::OpenedTable<LineRecord> lines(context, core::systemTableName("ORL_FILE"), orlLayout());
    EXPECT_EQ(lines.records(), 1);
}

TEST_F(DocumentNumbersTest, EstimateTotalsAndLinesOfTheLayoutWithAFiller) {
    core::OpenedTable<LineRecord> lines(context, core::systemTableName("ESL_FILE"), eslLayout());
    for (const auto& [total, tax, disc] : {std::tuple{110.0, 10.0, 5.0}, {55.0, 5.0, 0.0}}) {
        LineRecord line;
        line.DOCNO = runtime::Decimal::fromScaled(101, 0);
        line.TYPE = kPartsLine;
        line.TOTAL = total;
        line.TAX = tax;
        line.DISC = disc;
        ASSERT_TRUE(addWithNextId(lines, line));
    }
    EshRecord estimate;
    estimate.DOCNO = runtime::Decimal::fromScaled(101, 0);
    estimate.WEIGHT = 7;
    double subTotal = 0;
    ASSERT_TRUE(recalculateEstimateTotals(context, estimate, subTotal).ok());
    // The subtotal is TOTAL minus TAX summed over the lines, (110 − 10) + (55 − 5) = 150; DOCTOTAL
    // is the sum of the totals, 165.
    EXPECT_DOUBLE_EQ(subTotal, 150);
    EXPECT_DOUBLE_EQ(estimate.TOTAL_TAX, 15);
    EXPECT_DOUBLE_EQ(estimate.TOTAL_DISC, 5);
    EXPECT_DOUBLE_EQ(estimate.DOCTOTAL, 165);
    // WEIGHT is recomputed from the lines, which carry none, so the 7 set above becomes 0.
    EXPECT_EQ(estimate.WEIGHT, 0);

    // An order-lines file whose no-charge flag is the first character of a filler.
    testsupport::TempDir older;
    {
        // Builds an ORL file in which the NOCHARGE field is replaced by a 4-character text FILLER.
        store::TableSpec spec = orlLayout().spec();
        spec.fields[static_cast<std::size_t>(spec.fieldIndex("NOCHARGE"))] = {
            "FILLER", store::FieldType::Text, 4, 0};
        std::shared_ptr<store::DataFile> file;
        ASSERT_TRUE(store::DataFile::create(older.file("ORL-FILE.TPS"), file).ok());
        ASSERT_TRUE(file->createTable(spec).ok());
        store::Table table(file, spec);
        for (const char* filler : {"1", "0", ""}) {
            table.clear();
            // Field 0 is the ID, numbered 1 to 3 from the running record count.
            table.record()[0] = std::int64_t{static_cast<std::int64_t>(table.records() + 1)};
            table.record()[static_cast<std::size_t>(spec.fieldIndex("FILLER"))] =
                std::string(filler);
            ASSERT_TRUE(table.add().ok());
        }
    }
    // startUp on the older folder is followed by reading it with the current layout; FILLER values
    // "1", "0" and "" come back as NOCHARGE 1, 0 and 0.
    core::startUp(older.path().string(), older.file("state/pricedex.ini"),
                  core::StartupSteps{{}, {}, {ensureDocumentTypes}});
    core::TableContext olderContext;
    core::OpenedTable<LineRecord> converted(olderContext, core::systemTableName("ORL_FILE"),
                                            orlLayout());
    converted.setKey(converted.key("K_ID"));
    std::vector<std::int32_t> flags;
    while (converted.next())
        flags.push_back(converted.record.NOCHARGE);
    EXPECT_EQ(flags, (std::vector<std::int32_t>{1, 0, 0}));
}

// Four stations numbering orders at once get distinct, consecutive numbers, and
// every number has its order.
TEST_F(DocumentNumbersTest, StationsNumberingAtOnceGetDistinctConsecutiveNumbers) {
    // 4 stations × 40 numbers = 160, so numbers 101 to 260 are expected.
    constexpr int kStations = 4, kEach = 40;
    {
        // The tables exist, as start-up leaves them.
        core::OpenedTable<OrhRecord> orders(context, core::systemTableName("ORH_FILE"),
                                            orhLayout());
    }
    // Each station writes its numbers to station<i>.txt and appends its errors to errors.txt;
    // "wait" holds the final cat until every station has finished.
    std::string command = "cd '" + dir.path().string() + "' && (";
    for (int i = 0; i < kStations; ++i)
        command += std::string(NUMBER_ORDERS) + " '" + dir.path().string() + "' " +
                   std::to_string(kEach) + " > station" + std::to_string(i) +
                   ".txt 2>> errors.txt & ";
    command += "wait) && cat station*.txt";
    std::string out;
    ASSERT_EQ(testsupport::runCommand(command, &out), 0);
    std::istringstream numbers(out);
    std::vector<long long> given;
    for (long long number; numbers >> number;)
        given.push_back(number);
    std::string errors;
    testsupport::runCommand("cat '" + dir.file("errors.txt") + "'", &errors);
    // On failure the message includes the stations' stderr.
    ASSERT_EQ(given.size(), std::size_t{kStations * kEach}) << errors;
    std::sort(given.begin(), given.end());
    // Once the list is sorted, any duplicate number would appear as two equal neighbours.
    EXPECT_EQ(std::adjacent_find(given.begin(), given.end()), given.end());
    EXPECT_EQ(given.front(), 101);
    // 160 distinct numbers running from 101 to 260 can only be consecutive.
    EXPECT_EQ(given.back(), 100 + kStations * kEach);
    EXPECT_EQ(lastDocumentNumber(context, kOrderType), 100 + kStations * kEach);
    core::OpenedTable<OrhRecord> orders(context, core::systemTableName("ORH_FILE"), orhLayout());
    // One order per number handed out, so no station took a number without adding its order.
    EXPECT_EQ(orders.records(), kStations * kEach);
}

} // namespace
