/*
 * Checks export-linked and update-linked-prices, which write a price file's parts into the linked
 * program's ASTK stock table. The fixture links a data folder to a KORVO folder of 40 items and
 * gives the price file 41 parts, one of which the stock lacks. The tests compare the printed
 * counts with the stock file before and after each run. ReadingProcess holds a read lock for as
 * long as it is in scope, so commits in that scope are refused.
 */
#include "command_test.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// Waits at most five seconds for `path` to appear.
bool appears(const std::string& path) {
    // Polls every 50 ms, at most 100 times.
    for (int i = 0; i < 100 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return std::filesystem::exists(path);
}

// The linked program reading its stock file: a second process (the sqlite3 shell)
// holding a read transaction, which keeps any writer from committing until it ends.
class ReadingProcess {
public:
    // Returns only once the shell has opened its transaction, which "holding" marks.
    explicit ReadingProcess(const testsupport::TempDir& dir) : m_dir(dir) {
        // The loop keeps sqlite3's stdin open until "release" appears, so BEGIN stays open that
        // long. Once sqlite3 exits, "gone" is written, and the whole pipeline runs in the
        // background.
        const std::string script = "( (printf 'BEGIN;\\nSELECT count(*) FROM ASTK;\\n"
                                   ".shell touch holding\\n'; while [ ! -e release ]; do "
                                   "sleep 0.05; done) | sqlite3 KORVO/KVSTOCK.TPS >/dev/null; "
                                   "touch gone ) >/dev/null 2>&1 &";
        testsupport::runCommand("cd '" + dir.path().string() + "' && " + script);
        EXPECT_TRUE(appears(dir.file("holding")));
    }
    // Touching "release" ends the loop and closes sqlite3's input. Waiting for "gone" makes sure
    // the lock has gone before any check after the scope reads the stock.
    ~ReadingProcess() {
        testsupport::runCommand("touch '" + m_dir.file("release") + "'");
        EXPECT_TRUE(appears(m_dir.file("gone")));
    }
    // Not copyable: each object stands for the one background shell it started.
    ReadingProcess(const ReadingProcess&) = delete;
    ReadingProcess& operator=(const ReadingProcess&) = delete;

private:
    // Only a reference is held, so the TempDir must outlive this object.
    const testsupport::TempDir& m_dir;
};

// A data folder linked, as the demo is, to a KORVO folder of 40 stock items, and a
// price file of the demo's first parts plus one the stock lacks.
class LinkedExportCommandTest : public testsupport::CommandTest {
protected:
    void SetUp() override {
        // Builds the 40-item KORVO folder and links the data folder to it.
        ASSERT_EQ(testsupport::runCommand("cd '" + dir.path().string() + "' && " +
                                          WRITE_LINKED_DEMO +
                                          " korvo KORVO 40 --link >/dev/null 2>&1"),
                  0);
        ASSERT_EQ(run("demo SUPPLIER.TPS --parts 40"), 0);
        // With NEW.CSV not yet written, the import must fail with status 2.
        ASSERT_EQ(
            run("import-csv NEW.CSV --into SUPPLIER.TPS --map Code=1,Desc=2,List=3 2>&1", nullptr),
            2); // no such file yet: refused without a change
        // NEW-1 at 12.50 is the part the stock lacks; it raises the price file to 41 parts.
        write("NEW.CSV", "NEW-1,NEW PART,12.50\n");
        ASSERT_EQ(run("import-csv NEW.CSV --into SUPPLIER.TPS --map Code=1,Desc=2,List=3"), 0);
    }
    // Runs SQL on the linked stock file and returns sqlite3's output, one line per row.
    std::string stock(const std::string& sql) { return query("KORVO/KVSTOCK.TPS", sql); }
};

TEST_F(LinkedExportCommandTest, ExportAddsAndUpdatesAndThePriceUpdateAddsNothing) {
    // Takes one stock code stored in upper case, which the export finds as an existing item.
    const std::string stocked = stock("SELECT CODE FROM ASTK WHERE CODE = upper(CODE) LIMIT 1");
    ASSERT_FALSE(stocked.empty());
    // Drops the trailing newline from sqlite3's output.
    const std::string code = stocked.substr(0, stocked.size() - 1);
    const std::string before =
        stock("SELECT PRICE_2, S_GROUP, GLCODE FROM ASTK WHERE CODE = '" + code + "'");
    std::string out;
    // Of the three codes, NEW-1 is added, the existing code is updated and GONE, found in neither
    // file, is skipped. Only sell1 may be overwritten.
    ASSERT_EQ(run("export-linked SUPPLIER.TPS --code NEW-1 --code " + code +
                      " --code GONE --group G3 --supplier S1004 --overwrite sell1",
                  &out),
              0);
    EXPECT_EQ(out, "read 3 added 1 updated 1 unchanged 0 skipped 1\n");
    // The new item gets the chosen group and supplier, and its list of 12.50 appears as 12500.
    EXPECT_EQ(stock("SELECT STATUS, TCLASS, PRICES_PER, GST, S_GROUP, PREFSUP, GLCODE, "
                    "RGLCODE, EGLCODE, CAT_PRICE FROM ASTK WHERE CODE = 'NEW-1'"),
              "A|S|Each|1|G3|S1004|1041|6021|7021|12500\n");
    // The existing item keeps its PRICE_2, group and ledger, since only sell1 was allowed to
    // change.
    EXPECT_EQ(stock("SELECT PRICE_2, S_GROUP, GLCODE FROM ASTK WHERE CODE = '" + code + "'"),
              before);

    const std::string count = stock("SELECT count(*) FROM ASTK");
    out.clear();
    // All 41 parts are read: the 39 the export did not write are updated, and the 2 it did write
    // are unchanged.
    ASSERT_EQ(run("update-linked-prices SUPPLIER.TPS", &out), 0);
    // The two parts the export just wrote hold their prices already.
    EXPECT_EQ(out, "read 41 added 0 updated 39 unchanged 2 skipped 0\n");
    // Updating prices never adds items.
    EXPECT_EQ(stock("SELECT count(*) FROM ASTK"), count);
    EXPECT_EQ(stock("SELECT S_GROUP FROM ASTK WHERE CODE = 'NEW-1'"), "G3\n");
    // A rerun finds every price as it stands: nothing is written, nothing counted updated.
    const std::string revisions = stock("SELECT sum(_rev), count(*) FROM ASTK");
    out.clear();
    ASSERT_EQ(run("update-linked-prices SUPPLIER.TPS", &out), 0);
    // A second run changes nothing, and the unchanged sum of _rev below proves that no row was
    // rewritten.
    EXPECT_EQ(out, "read 41 added 0 updated 0 unchanged 41 skipped 0\n");
    EXPECT_EQ(stock("SELECT sum(_rev), count(*) FROM ASTK"), revisions);
}

// Bad options give status 1 and a missing price file gives 2. Passing the stock file itself as the
// price file is refused too, and in every case the stock is left as it was.
TEST_F(LinkedExportCommandTest, BadRequestsAreRefusedAndChangeNothing) {
    const std::string all = stock("SELECT * FROM ASTK ORDER BY CODE");
    EXPECT_EQ(run("export-linked SUPPLIER.TPS"), 1);
    EXPECT_EQ(run("export-linked SUPPLIER.TPS --code NEW-1 --group NOSUCH"), 1);
    EXPECT_EQ(run("export-linked SUPPLIER.TPS --code NEW-1 --supplier ZZZ"), 1);
    EXPECT_EQ(run("export-linked SUPPLIER.TPS --code NEW-1 --overwrite sell7"), 1);
    EXPECT_EQ(run("export-linked MISSING.TPS --code NEW-1"), 2);
    EXPECT_EQ(run("update-linked-prices KORVO/KVSTOCK.TPS"), 1);
    EXPECT_EQ(stock("SELECT * FROM ASTK ORDER BY CODE"), all);

    // Not linked: nothing to export to.
    ASSERT_EQ(testsupport::runCommand("sqlite3 '" + dir.file("CTL-FILE.TPS") +
                                      "' 'UPDATE CTL_FILE SET LINKED_ID = 100'"),
              0);
    std::string out;
    // With LINKED_ID set to 100 the folder counts as not linked, and the command says so on
    // stderr.
    EXPECT_EQ(run("update-linked-prices SUPPLIER.TPS 2>&1", &out), 1);
    EXPECT_NE(out.find("not linked"), std::string::npos);
}

TEST_F(LinkedExportCommandTest, ARefusedCommitCountsNothingAndFails) {
    const std::string all = stock("SELECT * FROM ASTK ORDER BY CODE");
    std::string out;
    {
        // The reader holds its lock only inside this block.
        const ReadingProcess korvo(dir);
        // The commit is refused, so the exit status is 2. The counts are all zero even though 41
        // parts were read, because nothing reached the file.
        EXPECT_EQ(run("update-linked-prices SUPPLIER.TPS 2>err.txt", &out), 2);
        EXPECT_EQ(out, "read 41 added 0 updated 0 unchanged 0 skipped 0\n");
        out.clear();
        EXPECT_EQ(run("export-linked SUPPLIER.TPS --code NEW-1 --group G3 --supplier S1004 "
                      "2>>err.txt",
                      &out),
                  2);
        // The export also counts nothing; 2>> appends, so err.txt keeps both runs' messages.
        EXPECT_EQ(out, "read 1 added 0 updated 0 unchanged 0 skipped 0\n");
    }
    std::string err;
    testsupport::runCommand("cat '" + dir.file("err.txt") + "'", &err);
    EXPECT_NE(err.find("locked"), std::string::npos) << err;
    // The message names how many parts were lost, 41, the whole price file.
    EXPECT_NE(err.find("the last 41 parts were not written"), std::string::npos) << err;
    // Read after the reader has gone, the stock is byte-for-byte what it was before.
    EXPECT_EQ(stock("SELECT * FROM ASTK ORDER BY CODE"), all);
}

TEST_F(LinkedExportCommandTest, DefaultsKorvoLacksAreRefusedAsTheWindowRefusesThem) {
    const std::string all = stock("SELECT * FROM ASTK ORDER BY CODE");
    std::string out;
    // The stock group proposed is the price file's name, which KORVO has no group for.
    EXPECT_EQ(run("export-linked SUPPLIER.TPS --code NEW-1 2>&1", &out), 1);
    // With no --group, the proposed group is SUPPLIER, taken from the file name, which KORVO
    // lacks. The message points the user at --group.
    EXPECT_NE(out.find("SUPPLIER is not a stock group of the linked program"), std::string::npos)
        << out;
    EXPECT_NE(out.find("--group"), std::string::npos) << out;
    out.clear();
    // A third ledger that is not an expense account is refused, and so is a list of only two
    // ledgers below.
    EXPECT_EQ(run("export-linked SUPPLIER.TPS --code NEW-1 --group G1 --ledgers 1041,6021,7029 "
                  "2>&1",
                  &out),
              1);
    EXPECT_NE(out.find("7029 is not one of the linked program's expense accounts"),
              std::string::npos)
        << out;
    EXPECT_EQ(run("export-linked SUPPLIER.TPS --code NEW-1 --group G1 --ledgers 1041,6021"), 1);
    EXPECT_EQ(run("export-linked SUPPLIER.TPS --code NEW-1 --group G1 --subgroup NOSUB"), 1);
    EXPECT_EQ(run("export-linked SUPPLIER.TPS --code NEW-1 --group G1 --supplier ZZZ"), 1);
    // Both of these update-linked-prices runs end with status 1, and neither changes the stock.
    EXPECT_EQ(run("update-linked-prices SUPPLIER.TPS --supplier ZZZ"), 1);
    EXPECT_EQ(run("update-linked-prices SUPPLIER.TPS --group G1"), 1);
    EXPECT_EQ(stock("SELECT * FROM ASTK ORDER BY CODE"), all);

    // No group is a choice the window allows; codes are taken as KORVO stores them.
    ASSERT_EQ(run("export-linked SUPPLIER.TPS --code NEW-1 --group '' --supplier s1002 "
                  "--ledgers 1042,6022,7022"),
              0);
    // The empty group is stored empty, and s1002 is stored as S1002.
    EXPECT_EQ(stock("SELECT S_GROUP, PREFSUP, GLCODE, RGLCODE, EGLCODE FROM ASTK "
                    "WHERE CODE = 'NEW-1'"),
              "|S1002|1042|6022|7022\n");
}

} // namespace
