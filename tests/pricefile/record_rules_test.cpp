/*
 * Tests deleteRecord and updateRecord on the order header, order line and supplier tables kept in
 * a temporary directory. Each test covers one outcome: a cascade that removes exactly one order's
 * lines, a cascade failing halfway and leaving both tables unchanged, a delete blocked by a
 * transaction another open of the lines file holds, a supplier protected because an order still
 * names it, and a save refused because another context or process changed the record first. The
 * fixture helpers open tables through the shared context each time they run, and the presenter
 * records the messages the rules show.
 */
#include "documents/document_rules.h"
#include "documents/document_tables.h"
#include "pricefile/price_file.h"
#include "pricefile/record_rules.h"
#include "pricefile/table_names.h"
#include "runtime/messages.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace core;
using documents::LineRecord;
using documents::OrhRecord;

namespace {

class RecordRulesTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    runtime::ScriptedPresenter presenter;
    TableContext context;

    // Points every systemTableName lookup into the temporary directory and registers the document
    // delete rules before any table is opened.
    void SetUp() override {
        setSystemTableNames(dir.path().string());
        documents::registerDeleteRules();
    }
    void addOrder(int id, int docno, const std::string& supplier, int lines) {
        OpenedTable<OrhRecord> orh(context, systemTableName("ORH_FILE"), documents::orhLayout());
        OpenedTable<LineRecord> orl(context, systemTableName("ORL_FILE"), documents::orlLayout());
        // Resetting the record keeps values from an earlier add from carrying into this one.
        orh.record = OrhRecord{};
        orh.record.ID = id;
        orh.record.DOCNO = runtime::Decimal::fromScaled(docno, 0);
        orh.record.SUPPID = supplier;
        ASSERT_TRUE(orh.add().ok());
        for (int i = 1; i <= lines; ++i) {
            orl.record = LineRecord{};
            orl.record.ID = id * 100 + i;
            orl.record.DOCNO = orh.record.DOCNO;
            ASSERT_TRUE(orl.add().ok());
        }
    }
    std::int64_t lineCount() {
        OpenedTable<LineRecord> orl(context, systemTableName("ORL_FILE"), documents::orlLayout());
        return orl.records();
    }
    // Uses EXPECT rather than ASSERT, because gtest's ASSERT macros can only return from a void
    // function.
    WriteResult deleteOrder(int docno) {
        OpenedTable<OrhRecord> orh(context, systemTableName("ORH_FILE"), documents::orhLayout());
        orh.record.DOCNO = runtime::Decimal::fromScaled(docno, 0);
        EXPECT_TRUE(orh.get(orh.key("K_DOCNO")).ok());
        return deleteRecord(context, orh);
    }
};

TEST_F(RecordRulesTest, DeletingAnOrderHeaderTakesExactlyItsLines) {
    addOrder(1, 101, "7", 3);
    addOrder(2, 102, "7", 2);
    addOrder(3, 103, "8", 4);
    EXPECT_EQ(deleteOrder(102), WriteResult::Done);
    // Nine lines were added (3 + 2 + 4); removing order 102's two leaves seven.
    EXPECT_EQ(lineCount(), 7);
    OpenedTable<LineRecord> orl(context, systemTableName("ORL_FILE"), documents::orlLayout());
    orl.setKey(orl.key("K_ID"));
    // Walks every remaining line in K_ID order to confirm none belongs to the deleted order.
    while (orl.next())
        EXPECT_NE(orl.record.DOCNO.toString(0), "102");
    EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(RecordRulesTest, FailureInTheMiddleOfTheCascadeLeavesBothTablesAsTheyWere) {
    addOrder(1, 101, "7", 5);
    const std::string lines = dir.file("ORL-FILE.TPS");
    ASSERT_EQ(testsupport::runCommand(
                  "sqlite3 '" + lines +
                  "' \"CREATE TRIGGER trouble BEFORE DELETE ON ORL_FILE WHEN OLD.ID = 103 "
                  "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END;\""),
              0);
    EXPECT_EQ(deleteOrder(101), WriteResult::Failed);
    // All five lines and the header remain, so the partial cascade was undone.
    EXPECT_EQ(lineCount(), 5);
    OpenedTable<OrhRecord> orh(context, systemTableName("ORH_FILE"), documents::orhLayout());
    EXPECT_EQ(orh.records(), 1);
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].title, "Delete Operation Error");
}

TEST_F(RecordRulesTest, LockedLinesFileFailsTheDeleteWithTransactionFramingError) {
    addOrder(1, 101, "7", 2);
    std::shared_ptr<store::DataFile> otherStation;
    ASSERT_TRUE(
        store::DataFile::open(dir.file("ORL-FILE.TPS"), store::OpenMode::Shared, otherStation)
            .ok());
    ASSERT_TRUE(otherStation->begin().ok());
    EXPECT_EQ(deleteOrder(101), WriteResult::Failed);
    // The other transaction is rolled back before the lines are counted below.
    otherStation->rollback();
    EXPECT_EQ(presenter.shown().back().title, "Transaction Framing Error");
    EXPECT_EQ(lineCount(), 2);
}

TEST_F(RecordRulesTest, SupplierNamedByAnOrderIsKept) {
    OpenedTable<documents::NamRecord> nam(context, systemTableName("NAM_FILE"),
                                          documents::namLayout());
    for (int id : {7, 9}) {
        nam.record = documents::NamRecord{};
        nam.record.ID = id;
        nam.record.NAME = "Supplier " + std::to_string(id);
        ASSERT_TRUE(nam.add().ok());
    }
    // The order names supplier 7 through SUPPID, so only supplier 9 is free to delete.
    addOrder(1, 101, "7", 1);
    nam.record.ID = 7;
    ASSERT_TRUE(nam.get(nam.key("K_ID")).ok());
    EXPECT_EQ(deleteRecord(context, nam), WriteResult::Failed);
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].title, "Referential Integrity Delete Error");
    // The message names the file holding the reference.
    EXPECT_NE(presenter.shown()[0].text.find("ORH-FILE.TPS"), std::string::npos);
    nam.record.ID = 9;
    ASSERT_TRUE(nam.get(nam.key("K_ID")).ok());
    EXPECT_EQ(deleteRecord(context, nam), WriteResult::Done);
    EXPECT_EQ(nam.records(), 1);
}

TEST_F(RecordRulesTest, SecondStationSavingTheSamePartIsToldAndSeesTheStoredVersion) {
    const std::string path = dir.file("SUPPLIER.TPS");
    // Two contexts on one path act as two stations holding the same record.
    TableContext first, second;
    PriceFile mine(first, path);
    mine.CAT.record.CODE = "A1";
    mine.CAT.record.DESC = "original";
    ASSERT_TRUE(mine.CAT.add().ok());
    PriceFile theirs(second, path);
    theirs.CAT.record.CODE = "A1";
    ASSERT_TRUE(theirs.CAT.get(theirs.CAT.key("K_CODE")).ok());
    // Both stations now hold the same stored version before either saves.
    ASSERT_TRUE(mine.CAT.get(mine.CAT.key("K_CODE")).ok());

    theirs.CAT.record.DESC = "saved first";
    EXPECT_EQ(updateRecord(theirs.CAT, false), WriteResult::Done);
    mine.CAT.record.DESC = "saved second";
    // The stored record changed after mine read it, so the save is refused and the record is
    // reloaded from storage.
    EXPECT_EQ(updateRecord(mine.CAT, false), WriteResult::Changed);
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].text, "This record was changed by another station.");
    EXPECT_EQ(mine.CAT.record.DESC, "saved first");
    // Saved again from the stored version, it goes through.
    mine.CAT.record.DESC = "saved second";
    // The record now matches the stored version, so this save succeeds.
    EXPECT_EQ(updateRecord(mine.CAT, true), WriteResult::Done);

    const pid_t child = fork();
    if (child == 0) {
        TableContext own;
        PriceFile other(own, path);
        other.CAT.record.CODE = "A1";
        const bool ok = other.CAT.get(other.CAT.key("K_CODE")).ok();
        other.CAT.record.DESC = "another process";
        // The exit status is 0 only if the child both read and saved the record.
        _exit(ok && updateRecord(other.CAT, false) == WriteResult::Done ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    mine.CAT.record.DESC = "lost?";
    // Even with the flag set, a change by another process since the last read is refused, and the
    // record again shows the stored text.
    EXPECT_EQ(updateRecord(mine.CAT, true), WriteResult::Changed);
    EXPECT_EQ(presenter.shown().back().title, "Record Was Not Updated");
    EXPECT_EQ(mine.CAT.record.DESC, "another process");
}

} // namespace
