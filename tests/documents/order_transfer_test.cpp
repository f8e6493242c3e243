/*
 * Tests moving a stored order into a KORVO linked data folder. The fixture writes demo KORVO files
 * and takes the first stock code by CODE_KEY as a part the linked stock already holds. It then
 * builds a price file with a "*" tax record and two catalogue parts at list 50 and cost 40, and
 * stores an order header whose supplier code is in lower case. The tests check linked numbering
 * from the control file; the header, lines and added stock that transferOrder writes; its cancel
 * and refusal paths; and importTaggedLines, which adds order lines from catalogue codes.
 */
#include "documents/document_numbers.h"
#include "documents/document_types.h"
#include "documents/order_lines.h"
#include "documents/order_transfer.h"
#include "frame/startup.h"
#include "linked/link_table.h"
#include "linked/linked_numbers.h"
#include "linked/linked_table.h"
#include "linked_demo.h"
#include "pricefile/price_file.h"
#include "pricefile/table_names.h"
#include "pricing/price_calculator.h"
#include "runtime/messages.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace documents;
using linked::LinkedFile;
using linked::LinkedTable;

namespace {

// An order of two parts and a long text line beside a small KORVO data folder and
// a price file of two parts (one the KORVO stock holds, one it lacks).
class OrderTransferTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    runtime::ScriptedPresenter presenter;
    std::string priceFile = dir.file("SHOP.TPS");
    std::string korvo = testsupport::linkDataPath(dir.file("korvo"));
    core::TableContext context;
    OrhRecord order;
    std::string stockedCode;

    void SetUp() override {
        core::startUp(dir.path().string(), dir.file("state/pricedex.ini"),
                      core::StartupSteps{{}, {}, {linked::ensureLinkRecords, ensureDocumentTypes}});
        ASSERT_TRUE(testsupport::writeKorvoDemo(korvo, 20).ok());
        auto stock = open(LinkedFile::ASTK);
        // The stock item first in CODE_KEY order becomes the code the linked stock is known to
        // hold.
        stock->table().setKey(stock->key("CODE_KEY"));
        ASSERT_TRUE(stock->table().next().ok());
        stockedCode = stock->text("CODE");
        core::PriceFile file(context, priceFile);
        // A tax record for "*" with 10, which matches the tax of 4 on a cost of 40 in the
        // tagged-lines test.
        file.TAX.record = core::TaxRecord{"*", 10, 0};
        ASSERT_TRUE(file.TAX.add().ok());
        for (const std::string& code : {std::string("NEW-ITEM"), stockedCode}) {
            file.CAT.record = core::CatRecord{};
            file.CAT.record.CODE = code;
            file.CAT.record.DESC = "CATALOGUE " + code;
            file.CAT.record.LIST = 50;
            file.CAT.record.COST = 40;
            ASSERT_TRUE(file.CAT.add().ok());
        }
        order.DOCNO = runtime::Decimal::fromScaled(nextDocumentNumber(context, kOrderType), 0);
        order.DOCTYPE = kOrderType;
        order.DATE = 80000;
        order.SUPPID = "s1003"; // creditor codes are found without regard to case
        core::OpenedTable<OrhRecord> orders(context, core::systemTableName("ORH_FILE"),
                                            orhLayout());
        ASSERT_TRUE(addWithNextId(orders, order));
        // Read back so that order carries the ID and the other values addWithNextId stored.
        order = orders.record;
    }
    std::unique_ptr<LinkedTable> open(LinkedFile file) {
        std::unique_ptr<LinkedTable> opened;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(LinkedTable::open(file, active().files.path(file), opened).ok());
        return opened;
    }
    linked::LnkRecord link(const std::string& type = "KORVO") const {
        return linked::LnkRecord{103, type, type, korvo, "KVSTOCK.TPS"};
    }
    linked::ActiveLink active(const std::string& type = "KORVO") const {
        // The file set is built from the same link record, so open() and the transfer both use the
        // folder of the given link type.
        return linked::ActiveLink{link(type), linked::LinkedFileSet(link(type))};
    }
    void addLine(LineRecord line) {
        core::OpenedTable<LineRecord> lines(context, core::systemTableName("ORL_FILE"),
                                            orlLayout());
        line.DOCNO = order.DOCNO;
        ASSERT_TRUE(addWithNextId(lines, line));
    }
    // Reads LAST_ORD_NO from the first control record by COMPANY_KEY, the counter that order
    // numbers follow.
    std::int64_t lastOrderNumber() {
        auto control = open(LinkedFile::ACTL);
        control->table().setKey(control->key("COMPANY_KEY"));
        EXPECT_TRUE(control->table().next().ok());
        return control->integer("LAST_ORD_NO");
    }
};

TEST_F(OrderTransferTest, NextLinkedNumbersSkipNumbersAlreadyUsed) {
    const std::int64_t last = lastOrderNumber();
    {
        auto headers = open(LinkedFile::AORH);
        // A header is stored under last + 1 directly, while the counter still says last. The next
        // number must therefore skip the one in use and give last + 2.
        headers->clear();
        headers->setInteger("ORDNO", last + 1);
        ASSERT_TRUE(headers->table().add().ok());
    }
    std::string error;
    const linked::LinkedFileSet files(link());
    EXPECT_EQ(nextLinkedDocumentNumber(files, linked::LinkedDocument::Order, error), last + 2);
    EXPECT_EQ(nextLinkedDocumentNumber(files, linked::LinkedDocument::Order, error), last + 3);
    EXPECT_EQ(lastOrderNumber(), last + 3);
    EXPECT_TRUE(error.empty());

    // Jobs count on their own number.
    const std::int64_t job = nextLinkedDocumentNumber(files, linked::LinkedDocument::Job, error);
    EXPECT_GT(job, 0);
    EXPECT_EQ(nextLinkedDocumentNumber(files, linked::LinkedDocument::Job, error), job + 1);
    EXPECT_EQ(lastOrderNumber(), last + 3);

    // Without a control file there is no number, and the reason says so.
    std::filesystem::remove(files.path(LinkedFile::ACTL));
    // With the control file removed the result is 0, and error names the control file.
    EXPECT_EQ(nextLinkedDocumentNumber(files, linked::LinkedDocument::Order, error), 0);
    EXPECT_NE(error.find("Error Reading KORVO Control File |"), std::string::npos) << error;
}

TEST_F(OrderTransferTest, AnOrderGoesOverWithItsLinesAndAddsTheStockItLacks) {
    LineRecord line;
    line.TYPE = kPartsLine;
    line.CODE = "NEW-ITEM";
    line.DESC = "CATALOGUE NEW-ITEM";
    line.QTY = 3;
    addLine(line);
    line.CODE = stockedCode;
    line.QTY = 1;
    addLine(line);
    LineRecord text;
    text.TYPE = kTextLine;
    text.DETAILS = std::string(60, 'A') + "CUT OFF HERE";
    addLine(text);
    // Counted before the transfer, so the one part the stock lacks shows up as exactly one more
    // record.
    const std::int64_t stockBefore = open(LinkedFile::ASTK)->table().records();
    const std::int64_t number = lastOrderNumber() + 1;

    const TransferOutcome outcome = transferOrder(context, order, priceFile, active(), {});
    ASSERT_TRUE(outcome.error.empty()) << outcome.error;
    EXPECT_EQ(outcome.linkedNumber, number);
    EXPECT_EQ(outcome.lines, 3);
    EXPECT_EQ(outcome.stockAdded, 1);

    auto headers = open(LinkedFile::AORH);
    headers->clear();
    headers->setInteger("ORDNO", number);
    ASSERT_TRUE(headers->table().get(headers->key("ORDNO_KEY")).ok());
    // The lowercase s1003 is written as S1003 in both SUPPNO and BILLTO.
    EXPECT_EQ(headers->text("SUPPNO"), "S1003");
    EXPECT_EQ(headers->text("BILLTO"), "S1003");
    EXPECT_EQ(headers->text("INV_TYPE"), "1");
    // DESC is "Pricedex DocNo " plus the order's number, and INVDATE copies the order's DATE of
    // 80000.
    EXPECT_EQ(headers->text("DESC"), "Pricedex DocNo " + std::to_string(order.DOCNO.toScaled(0)));
    EXPECT_EQ(headers->integer("INVDATE"), 80000);
    EXPECT_DOUBLE_EQ(headers->number("EXCHANGE_RATE"), 1);
    EXPECT_DOUBLE_EQ(headers->number("TOTAL_AMOUNT"), 0);

    auto lines = open(LinkedFile::AORL);
    lines->table().setKey(lines->key("ORL_KEY"));
    std::vector<std::string> seen;
    while (lines->table().next()) {
        EXPECT_EQ(lines->integer("ORDNO"), number);
        EXPECT_EQ(lines->text("SUPPNO"), "S1003");
        seen.push_back(std::to_string(lines->integer("LINO")) + lines->text("TYPE") + " " +
                       lines->text("CODE") + " " + lines->text("DESC") + " " +
                       std::to_string(lines->number("QTY")));
    }
    // Each entry holds LINO, TYPE, code, description and quantity. Parts go as type P with the
    // order line's own DESC, so the second line keeps "CATALOGUE NEW-ITEM" from the reused record.
    // The text line goes as type D with an empty code and zero quantity, and its DETAILS are cut
    // to 60 characters, which drops "CUT OFF HERE".
    EXPECT_EQ(seen, (std::vector<std::string>{"1P NEW-ITEM CATALOGUE NEW-ITEM 3.000000",
                                              "2P " + stockedCode + " CATALOGUE NEW-ITEM 1.000000",
                                              "3D  " + std::string(60, 'A') + " 0.000000"}));

    auto stock = open(LinkedFile::ASTK);
    EXPECT_EQ(stock->table().records(), stockBefore + 1);
    stock->clear();
    stock->setText("CODE", "NEW-ITEM");
    ASSERT_TRUE(stock->table().get(stock->key("CODE_KEY")).ok());
    // The added stock item takes its description from the catalogue, CAT_PRICE from LIST 50 and
    // L_COST_EXTX from COST 40.
    EXPECT_EQ(stock->text("DESC"), "CATALOGUE NEW-ITEM");
    EXPECT_DOUBLE_EQ(stock->number("CAT_PRICE"), 50);
    EXPECT_DOUBLE_EQ(stock->number("L_COST_EXTX"), 40);

    // A second transfer is another order under the next number; the stock is there now.
    const TransferOutcome again = transferOrder(context, order, priceFile, active(), {});
    EXPECT_EQ(again.linkedNumber, number + 1);
    EXPECT_EQ(again.stockAdded, 0);
}

TEST_F(OrderTransferTest, ACancelledOrRefusedTransferWritesNothing) {
    LineRecord line;
    line.TYPE = kPartsLine;
    line.CODE = "NEW-ITEM";
    line.QTY = 1;
    addLine(line);
    const TransferOutcome cancelled =
        transferOrder(context, order, priceFile, active(), [](long long, int) { return false; });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(open(LinkedFile::AORH)->table().records(), 0);
    EXPECT_EQ(open(LinkedFile::AORL)->table().records(), 0);
    auto stock = open(LinkedFile::ASTK);
    stock->clear();
    stock->setText("CODE", "NEW-ITEM");
    EXPECT_FALSE(stock->table().get(stock->key("CODE_KEY")).ok());

    const TransferOutcome refused =
        transferOrder(context, order, priceFile, active("Torquely"), {});
    EXPECT_FALSE(refused.error.empty());
    EXPECT_EQ(open(LinkedFile::AORH)->table().records(), 0);
}

TEST_F(OrderTransferTest, TaggedPartsBecomeLinesAtTheirCost) {
    int added = 0;
    ASSERT_TRUE(
        importTaggedLines(context, order, priceFile, {"NEW-ITEM", "NOT-THERE", stockedCode}, added)
            .ok());
    EXPECT_EQ(added, 2);
    std::vector<LineRecord> lines;
    ASSERT_TRUE(documentLines(context, "ORL_FILE", order.DOCNO, lines).ok());
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0].CODE, "NEW-ITEM");
    // The imported lines take consecutive IDs, in the order the codes were given.
    EXPECT_EQ(lines[0].ID + 1, lines[1].ID);
    EXPECT_DOUBLE_EQ(lines[0].QTY, 1);
    // Imported lines are priced at COST 40 rather than LIST 50, one of each, with tax 4 = 10% of
    // 40 and no weight.
    EXPECT_DOUBLE_EQ(lines[0].UNIT, 40);
    EXPECT_DOUBLE_EQ(lines[0].TAX, 4);
    EXPECT_DOUBLE_EQ(lines[0].TOTAL, 40);
    EXPECT_DOUBLE_EQ(lines[0].WEIGHT, 0);

    // With TAXEXEMPT set, the order is tax-exempt and the newly imported third line carries no
    // tax.
    order.TAXEXEMPT = "CERT1";
    ASSERT_TRUE(importTaggedLines(context, order, priceFile, {"NEW-ITEM"}, added).ok());
    ASSERT_TRUE(documentLines(context, "ORL_FILE", order.DOCNO, lines).ok());
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_DOUBLE_EQ(lines[2].TAX, 0);
}

} // namespace
