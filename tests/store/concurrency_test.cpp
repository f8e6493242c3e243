/*
 * Tests how separate connections to one item file interact: a connection in the same process, a
 * forked process, and the sqlite3 shell. A watched record that was rewritten or deleted after
 * another connection changed it fails with kChangedByOtherStation. Waits on a locked file or a
 * held record give up with kFileLocked once their limit runs out. A bulk job leaves gaps that a
 * plain SQLite client can use, and a Transaction over two files commits or rolls back both. The
 * fixture creates the file, opens it a second time as station B and adds A1 before each test;
 * tests whose locking differs between SQLite and the database server skip where it does not apply.
 */
#include "support/store_engine.h"
#include "support/temp_dir.h"
#include "test_tables.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace testsupport;
using store::Table;

namespace {

std::string nameOf(const Table& table) {
    return std::get<std::string>(table.record()[kName]);
}

// Loads the record with the given code through the code key and returns whether it was found.
bool readCode(Table& table, const std::string& code) {
    table.clear();
    table.record()[kCode] = code;
    return table.get(kByCode).ok();
}

class ConcurrencyTest : public ::testing::Test {
protected:
    TempDir dir;
    EngineFolder engine{dir};
    std::string path = dir.file("ITEMS.TPS");
    // Members initialise in declaration order, so the folder and path exist and station A creates
    // the file before station B opens it.
    std::shared_ptr<store::DataFile> stationA = createItemFile(path);
    std::shared_ptr<store::DataFile> stationB = openItemFile(path);
    Table tableA{stationA, itemSpec()};
    Table tableB{stationB, itemSpec()};

    void SetUp() override {
        SKIP_WITHOUT_DATABASE_SERVER();
        ASSERT_TRUE(addItem(tableA, "A1", "original", 1).ok());
    }
};

TEST_F(ConcurrencyTest, WatchedRewriteAfterAnotherConnectionsChangeFailsWith89) {
    ASSERT_TRUE(readCode(tableA, "A1"));
    // The watch remembers the record as read, so a later put or erase can tell whether another
    // connection changed it meanwhile.
    tableA.watch();
    ASSERT_TRUE(readCode(tableB, "A1"));
    tableB.watch();
    tableB.record()[kName] = std::string("from B");
    ASSERT_TRUE(tableB.put().ok());
    tableA.record()[kName] = std::string("from A");
    EXPECT_EQ(tableA.put().code, store::kChangedByOtherStation);
    ASSERT_TRUE(readCode(tableA, "A1"));
    // B's change is kept, not overwritten by A.
    EXPECT_EQ(nameOf(tableA), "from B");
    // Read again, the same rewrite goes through.
    tableA.watch();
    tableA.record()[kName] = std::string("from A");
    EXPECT_TRUE(tableA.put().ok());
    // A watched delete of a record changed meanwhile is refused too.
    ASSERT_TRUE(readCode(tableB, "A1"));
    tableB.watch();
    ASSERT_TRUE(readCode(tableA, "A1"));
    tableA.record()[kQty] = std::int64_t{5};
    ASSERT_TRUE(tableA.put().ok());
    // B watched the record before A changed its quantity, so B's delete is refused.
    EXPECT_EQ(tableB.erase().code, store::kChangedByOtherStation);
}

TEST_F(ConcurrencyTest, WatchedRewriteAfterAnotherProcessChangeFailsWith89AndLosesNothing) {
    ASSERT_TRUE(readCode(tableA, "A1"));
    tableA.watch();
    // The child opens its own connection, changes A1 and exits with 0 only if every step
    // succeeded.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::shared_ptr<store::DataFile> own;
        bool ok = store::DataFile::open(path, store::OpenMode::Shared, own).ok();
        Table table(own, itemSpec());
        ok = ok && readCode(table, "A1");
        table.watch();
        table.record()[kName] = std::string("from process");
        ok = ok && table.put().ok();
        // _exit leaves the child without running the parent's exit handlers and destructors, which
        // are still in use in the parent.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    tableA.record()[kName] = std::string("from A");
    EXPECT_EQ(tableA.put().code, store::kChangedByOtherStation);
    ASSERT_TRUE(readCode(tableA, "A1"));
    EXPECT_EQ(nameOf(tableA), "from process");
}

TEST_F(ConcurrencyTest, ChangeMadeWithTheSqliteShellIsSeenByAWatch) {
    ASSERT_TRUE(readCode(tableA, "A1"));
    tableA.watch();
    // The change is made outside the store code, and the watch still notices it.
    ASSERT_TRUE(runAsAnotherProgram(engine, path,
                                    R"(UPDATE "ITEM_FILE" SET "NAME"='shell' WHERE "CODE"='A1')"));
    tableA.record()[kName] = std::string("from A");
    EXPECT_EQ(tableA.put().code, store::kChangedByOtherStation);
}

TEST_F(ConcurrencyTest, WaitLimitIsHonouredThenFailsCleanly) {
    if (onDatabaseServer()) GTEST_SKIP() << "the server locks records, not the file";
    // Station B holds a transaction, so A's begin with a 2000 ms limit has to wait.
    ASSERT_TRUE(stationB->begin().ok());
    const auto start = std::chrono::steady_clock::now();
    const store::Status status = stationA->begin(2000);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(status.code, store::kFileLocked);
    // The bounds allow for timer slack around the 2000 ms limit.
    EXPECT_GE(waited, std::chrono::milliseconds(1900));
    EXPECT_LT(waited, std::chrono::milliseconds(6000));
    // A failed begin leaves no transaction open.
    EXPECT_FALSE(stationA->inTransaction());
    stationB->rollback();
    // Once B rolls back, A gets in.
    EXPECT_TRUE(stationA->begin(2000).ok());
    stationA->rollback();
}

// On the server the record is held, not the file: a hold of it by another station waits
// out its limit and fails cleanly, and gets it once it is released.
TEST_F(ConcurrencyTest, AHeldRecordMakesAnotherStationsHoldWaitItsLimitThenFail) {
    if (!onDatabaseServer()) GTEST_SKIP() << "SQLite holds the whole file";
    ASSERT_TRUE(readCode(tableA, "A1"));
    ASSERT_TRUE(tableA.hold(2000).ok());
    ASSERT_TRUE(readCode(tableB, "A1"));
    const auto start = std::chrono::steady_clock::now();
    // A's hold blocks B, so B's hold gives up after its 1000 ms limit.
    EXPECT_EQ(tableB.hold(1000).code, store::kFileLocked);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(950));
    EXPECT_LT(waited, std::chrono::milliseconds(4000));
    EXPECT_FALSE(stationB->inTransaction());
    tableA.record()[kQty] = std::int64_t{42};
    ASSERT_TRUE(tableA.put().ok());
    // A's put lets the record go, so B's hold succeeds and reads the value A wrote.
    ASSERT_TRUE(tableB.hold(1000).ok());
    EXPECT_EQ(std::get<std::int64_t>(tableB.record()[kQty]), 42);
    tableB.release();
}

TEST_F(ConcurrencyTest, HoldKeepsOtherWritersWaitingUntilReleased) {
    if (onDatabaseServer()) GTEST_SKIP() << "the server locks records, not the file";
    ASSERT_TRUE(readCode(tableA, "A1"));
    ASSERT_TRUE(tableA.hold(2000).ok());
    // On SQLite A's hold takes the whole file, so B cannot even begin within 300 ms.
    EXPECT_EQ(stationB->begin(300).code, store::kFileLocked);
    tableA.record()[kQty] = std::int64_t{42};
    // The put ends A's hold, and B then reads the new value.
    ASSERT_TRUE(tableA.put().ok());
    ASSERT_TRUE(readCode(tableB, "A1"));
    EXPECT_EQ(std::get<std::int64_t>(tableB.record()[kQty]), 42);
}

// A plain SQLite client sleeps up to 100 ms between its tries: a bulk job that held the
// file in half-second transactions with only short pauses kept it out for many seconds.
TEST_F(ConcurrencyTest, PlainSqliteClientGetsInDuringABulkJobWithinTwoSeconds) {
    if (onDatabaseServer()) GTEST_SKIP() << "readers of the server never wait for a writer";
    std::atomic<bool> stop{false};
    // The bulk job keeps the file in 500 ms transactions with only the store's own pause between
    // them.
    std::thread bulkJob([&] {
        stationA->useBulkCache();
        while (!stop) {
            // A failed begin is simply retried.
            if (!stationA->begin().ok()) continue;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            stationA->commit();
        }
    });
    sqlite3* client = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &client), SQLITE_OK);
    // The client waits up to 2000 ms for the file before giving up.
    sqlite3_busy_timeout(client, 2000);
    // The offsets spread the client's attempts over different points of the bulk job's cycle.
    for (const int offsetMs : {150, 420, 730}) {
        std::this_thread::sleep_for(std::chrono::milliseconds(offsetMs));
        EXPECT_EQ(sqlite3_exec(client, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK)
            << "after " << offsetMs << " ms";
        sqlite3_exec(client, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(client);
    // The flag stops the loop before the join, or the join would never return.
    stop = true;
    bulkJob.join();
}

// The pause comes between a bulk job's commit and its next begin: what the job does in
// between (reading its next records) counts towards it, and the file stays free for at
// least the pause.
TEST_F(ConcurrencyTest, ABulkJobsWorkBetweenTransactionsCountsTowardsItsPause) {
    if (onDatabaseServer()) GTEST_SKIP() << "readers of the server never wait for a writer";
    using Clock = std::chrono::steady_clock;
    stationA->useBulkCache();
    ASSERT_TRUE(stationA->begin().ok());
    // The transaction is held for a full second before the commit.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const auto committing = Clock::now();
    ASSERT_TRUE(stationA->commit().ok());
    // These 100 ms stand for the job's work between its commit and its next begin.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // This begin waits only for what is left of the pause, since the 100 ms of work already count
    // towards it.
    ASSERT_TRUE(stationA->begin().ok());
    const auto free = Clock::now() - committing;
    stationA->commit();
    EXPECT_GE(free, std::chrono::milliseconds(110));
    // A pause slept after the work instead of during it makes this 210 ms or more.
    EXPECT_LT(free, std::chrono::milliseconds(200));
}

TEST(MultiFileTransaction, FailureHalfWayLeavesBothFilesUntouched) {
    SKIP_WITHOUT_DATABASE_SERVER();
    TempDir dir;
    EngineFolder engine{dir};
    auto orders = createItemFile(dir.file("ORDERS.TPS"));
    auto lines = createItemFile(dir.file("LINES.TPS"));
    Table header(orders, itemSpec());
    Table line(lines, itemSpec());
    ASSERT_TRUE(addItem(line, "L1", "existing line", 1).ok());
    {
        // The transaction covers both files and waits up to 2000 ms; leaving the scope without a
        // commit rolls back both.
        store::Transaction transaction({orders.get(), lines.get()}, 2000);
        ASSERT_TRUE(transaction.status().ok());
        ASSERT_TRUE(addItem(header, "H1", "new header", 1).ok());
        ASSERT_TRUE(addItem(line, "L2", "new line", 1).ok());
        // The duplicate fails, and the counts below show that the header and line added before it
        // were undone as well.
        ASSERT_EQ(addItem(line, "L1", "duplicate", 1).code, store::kDuplicateKey);
    }
    EXPECT_EQ(header.records(), 0);
    EXPECT_EQ(line.records(), 1);
    {
        // The files may be listed in either order.
        store::Transaction transaction({lines.get(), orders.get()}, 2000);
        ASSERT_TRUE(addItem(header, "H1", "new header", 1).ok());
        ASSERT_TRUE(addItem(line, "L2", "new line", 1).ok());
        ASSERT_TRUE(transaction.commit().ok());
    }
    EXPECT_EQ(header.records(), 1);
    EXPECT_EQ(line.records(), 2);
}

} // namespace
