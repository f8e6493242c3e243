// What an export says when the linked files refuse its writes, and what it writes when
// a value changes only in case.

#include "stock_export_fixture.h"
#include "support/reading_program.h"

#include <QString>
#include <thread>

using namespace linked;
using linkedtest::StockExportTest;
using testsupport::ReadingProgram;

namespace {

// The first batch is written; the linked program starts reading before the second
// is committed. The counts are those of the first batch, which is all the file holds.
TEST_F(StockExportTest, ABatchTheFilesRefuseIsCountedNowhere) {
    const long long stocked = records(LinkedFile::ASTK);
    std::unique_ptr<ReadingProgram> reader;
    const ExportOutcome outcome =
        exportStock(priceFile, active(), settings(), StockRun::Export,
                    {"NEW-1", "NEW-2", stockedCode}, [&](long long done, int, const std::string&) {
                        // Past the batch's time: the next part commits the first two.
                        if (done == 1) std::this_thread::sleep_for(std::chrono::milliseconds(600));
                        if (done == 2)
                            reader = std::make_unique<ReadingProgram>(korvo + "KVSTOCK.TPS");
                        return true;
                    });
    reader.reset();
    EXPECT_NE(outcome.error.find("the last 1 parts were not written"), std::string::npos)
        << outcome.error;
    EXPECT_EQ(outcome.counts.read, 3);
    EXPECT_EQ(outcome.counts.updated, 1); // the stocked part, worked first
    EXPECT_EQ(outcome.counts.added, 1);   // NEW-2
    EXPECT_EQ(records(LinkedFile::ASTK), stocked + 1);
    auto stock = table(LinkedFile::ASTK);
    stock->clear();
    stock->setText("CODE", "NEW-1");
    EXPECT_FALSE(stock->table().get(stock->key("CODE_KEY")).ok());
}

// The catalogue export writes two files in one transaction: when the group file refuses
// its commit, the parts of that batch are not kept either, and none is counted.
TEST_F(StockExportTest, ACatalogueBatchIsKeptWholeOrNotAtAll) {
    const LinkedFileSet files(link());
    const ReadingProgram reader(files.path(LinkedFile::GRP));
    ASSERT_TRUE(reader.reading());
    const ExportOutcome outcome = exportKorvoCatalogue(priceFile, files, settings(), {});
    EXPECT_NE(outcome.error.find("were not written"), std::string::npos) << outcome.error;
    EXPECT_EQ(outcome.counts.read, 3);
    EXPECT_EQ(outcome.counts.added, 0);
    EXPECT_EQ(outcome.counts.updated, 0);
    EXPECT_EQ(records(LinkedFile::ACAT), 0);
}

TEST_F(StockExportTest, AChangeOfCaseAloneIsWrittenAndCounted) {
    ExportSettings chosen = settings();
    chosen.overwrite.desc = chosen.overwrite.prefSupp = true;
    ASSERT_TRUE(exportStock(priceFile, active(), chosen, StockRun::Export, {stockedCode}, {})
                    .error.empty());
    // The stock record as someone typed it, in lower case.
    auto stock = stockRecord(stockedCode);
    const std::string desc = stock->text("DESC");
    ASSERT_EQ(desc, "EXPORTED " + stockedCode);
    stock->setText("DESC", QString::fromStdString(desc).toLower().toStdString());
    stock->setText("PREFSUP", "s1003");
    ASSERT_TRUE(stock->table().put().ok());

    const ExportOutcome outcome =
        exportStock(priceFile, active(), chosen, StockRun::Export, {stockedCode}, {});
    EXPECT_EQ(outcome.counts.updated, 1);
    EXPECT_EQ(outcome.counts.unchanged, 0);
    EXPECT_EQ(stockRecord(stockedCode)->text("DESC"), desc);
    EXPECT_EQ(stockRecord(stockedCode)->text("PREFSUP"), "S1003");
    // Now as the part gives it: nothing to write, and nothing counted updated.
    const ExportOutcome again =
        exportStock(priceFile, active(), chosen, StockRun::Export, {stockedCode}, {});
    EXPECT_EQ(again.counts.updated, 0);
    EXPECT_EQ(again.counts.unchanged, 1);
}

TEST_F(StockExportTest, TorquelyTakesAChangeOfCaseInTheDescription) {
    const std::string torquely = testsupport::linkDataPath(dir.file("tq"));
    ASSERT_TRUE(testsupport::writeTorquelyDemo(torquely, 5).ok());
    const LnkRecord definition{101, "Torquely", "Torquely", torquely, "TQSTOCK.TPS"};
    const ActiveLink tq{definition, LinkedFileSet(definition)};
    ExportSettings chosen = settings();
    chosen.overwrite.desc = true;
    ASSERT_EQ(exportStock(priceFile, tq, chosen, StockRun::Export, {"NEW-1"}, {}).counts.added, 1);
    std::unique_ptr<LinkedTable> stk;
    ASSERT_TRUE(LinkedTable::open(LinkedFile::STK, torquely + "TQSTOCK.TPS", stk).ok());
    const auto fetch = [&] {
        stk->clear();
        stk->setText("CODE", "NEW-1");
        EXPECT_TRUE(stk->table().get(stk->key("K_CODE")).ok());
    };
    fetch();
    stk->setText("DESC", "exported new-1");
    ASSERT_TRUE(stk->table().put().ok());

    const ExportOutcome outcome =
        exportStock(priceFile, tq, chosen, StockRun::Export, {"NEW-1"}, {});
    EXPECT_EQ(outcome.counts.updated, 1);
    fetch();
    EXPECT_EQ(stk->text("DESC"), "EXPORTED NEW-1");
}

} // namespace
