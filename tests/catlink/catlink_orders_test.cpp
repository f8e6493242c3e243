// Pick lists made orders: whole or not at all, once, and by several runs at once.
#include "catlink_fixture.h"

#include <thread>

namespace {

namespace fs = std::filesystem;
using testsupport::CatlinkRunTest;
using testsupport::runCommand;

// Pick list PICK1 asks for 3 of the filter and 1 of the hazardous HZ-9, each line under its own SM
// manufacturer line. Line by line it gives tax 1.31 and 2.00 and totals 13.05 and 20.00, so the
// header reads tax 3.31 and total 36.36.
constexpr const char* kPickList = "PI PICK1\r\nSM HONDA\r\nsP 12345-ABC\r\nsQ 3\r\n"
                                  "SM HONDA\r\nsP HZ-9\r\nsQ 1\r\n";

TEST_F(CatlinkRunTest, AnUnreadablePriceFileIsAnsweredAsNotFoundAndTheRunGoesOn) {
    // A file that is no price file, and a price file of another declaration.
    writeWork("NOTES.TPS", "shopping list\n");
    linkManufacturer("TEXT", work + "/NOTES.TPS");
    const std::string earlier = dir.file("DATA/EARLIER.TPS");
    fs::copy_file(honda, earlier);
    // Appending '|old' makes the stored CAT_FILE declaration differ from the one catlink expects,
    // which it reports as an earlier layout.
    sql(earlier, "UPDATE _layout SET declaration = declaration || '|old' WHERE table_name = "
                 "'CAT_FILE'");
    linkManufacturer("EARL", earlier);
    const std::string request =
        std::string(kPickList) + "DE TEXT\r\ndI 12345-ABC\r\nd*\r\nDE EARL\r\ndI OLD-1\r\nd*\r\n";
    std::string err;
    ASSERT_EQ(catlink(request, &err), 0) << err;
    EXPECT_FALSE(requestKept());
    // A price file that cannot be read still gets a full answer block: blank description and zero
    // list, sell and cost.
    EXPECT_NE(response().find("SE TEXT\r\nsI 12345-ABC\r\nsD \r\nsP 0\r\nsS 0\r\nsC 0\r\n"),
              std::string::npos)
        << response();
    EXPECT_NE(response().find("SE EARL\r\nsI OLD-1\r\nsD \r\n"), std::string::npos);
    // Problems are written to the log without the "Press OK" wording.
    EXPECT_EQ(log().find("Press OK"), std::string::npos) << log();
    EXPECT_NE(log().find("EARLIER.TPS has an earlier layout"), std::string::npos) << log();
    EXPECT_NE(log().find("NOTES.TPS"), std::string::npos) << log();
    // The order made before the bad price file is whole.
    EXPECT_EQ(query("DATA/ORH-FILE.TPS",
                    "SELECT DOCNO / 100, printf('%.2f %.2f', TAX, TOTAL) FROM ORH_FILE"),
              "101|3.31 36.36\n");
}

// catlink() writes REQ.TXT again before each run, so the second call sends the very same pick list
// after the first run has deleted it. It must not add a header, a line or a PCK_FILE row.
TEST_F(CatlinkRunTest, TheSameRequestRunAgainMakesNoSecondOrder) {
    ASSERT_EQ(catlink(kPickList), 0);
    ASSERT_EQ(catlink(kPickList), 0);
    EXPECT_FALSE(requestKept());
    EXPECT_EQ(query("DATA/ORH-FILE.TPS", "SELECT count(*) FROM ORH_FILE"), "1\n");
    EXPECT_EQ(query("DATA/ORL-FILE.TPS", "SELECT count(*) FROM ORL_FILE"), "2\n");
    // PCK_FILE, kept in ORH-FILE.TPS, ties pick list PICK1 to order ID 1 and its document number.
    // The queries compare DOCNO / 100, so the first order reads 101.
    EXPECT_EQ(query("DATA/ORH-FILE.TPS", "SELECT PICKLIST, ORDERID, DOCNO / 100 FROM PCK_FILE"),
              "PICK1|1|101\n");
    // The same identifier on another pick list is another order.
    ASSERT_EQ(catlink("PI PICK1\r\nSM HONDA\r\nsP OLD-1\r\nsQ 1\r\n"), 0);
    // The repeat check goes by more than the PI identifier, since a different pick list under
    // PICK1 gets the next number, 102.
    EXPECT_EQ(query("DATA/ORH-FILE.TPS", "SELECT DOCNO / 100 FROM ORH_FILE ORDER BY ID"),
              "101\n102\n");
}

// A sqlite3 shell takes a write lock on DTF-FILE.TPS with BEGIN IMMEDIATE and holds it for 9
// seconds. catlink must give up before then with status 2, keep REQ.TXT and write no header or
// line.
TEST_F(CatlinkRunTest, APickListThatCannotBeNumberedKeepsTheRequestAndMakesNothing) {
    // Another station holds the document types beyond the wait.
    const std::string holder =
        "(echo 'BEGIN IMMEDIATE;'; echo 'UPDATE DTF_FILE SET DOCNO = DOCNO;';"
        " sleep 9; echo 'ROLLBACK;') | sqlite3 '" +
        dir.file("DATA/DTF-FILE.TPS") + "'";
    std::thread station([&holder] { runCommand(holder); });
    // The half-second pause lets the holder take the lock before catlink starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::string err;
    const int status = catlink(kPickList, &err);
    // After join the holder has rolled back, so the next run finds the document types free.
    station.join();
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(requestKept());
    EXPECT_NE(log().find("Pick list PICK1 was not made an order: the order files are held by "
                         "another station"),
              std::string::npos)
        << log();
    EXPECT_EQ(query("DATA/ORH-FILE.TPS", "SELECT count(*) FROM ORH_FILE"), "0\n");
    EXPECT_EQ(query("DATA/ORL-FILE.TPS", "SELECT count(*) FROM ORL_FILE"), "0\n");
    // Once the station lets go, the kept request makes its order with a number.
    ASSERT_EQ(catlink(kPickList), 0);
    // The failed attempt used up no number: the order made afterwards is still 101.
    EXPECT_EQ(query("DATA/ORH-FILE.TPS", "SELECT DOCNO / 100 FROM ORH_FILE"), "101\n");
}

// Eight catlink processes start together on a data folder stripped to three files. Run i asks for
// i filters and one OLD-1 under pick list LISTi. Every run must finish, and between them they must
// create the missing system files and number the orders 101 to 108 without a gap or a repeat.
TEST_F(CatlinkRunTest, EightRunsAtOnceOnAFreshDataFolderMakeEightWholeOrders) {
    // Only the control file, the manufacturer links and the price file: every other
    // system file is made by the runs themselves.
    for (const auto& entry : fs::directory_iterator(dir.file("DATA"))) {
        const std::string name = entry.path().filename().string();
        if (name != "CTL-FILE.TPS" && name != "OEM-FILE.TPS" && name != "HONDA.TPS")
            fs::remove_all(entry.path());
    }
    constexpr int kRuns = 8;
    std::string command = "cd '" + work + "' && (";
    for (int i = 1; i <= kRuns; ++i) {
        const std::string n = std::to_string(i);
        writeWork("REQ" + n + ".TXT", "PI LIST" + n + "\r\nSM HONDA\r\nsP 12345-ABC\r\nsQ " + n +
                                          "\r\nSM HONDA\r\nsP OLD-1\r\nsQ 1\r\n");
        command += CATLINK_PROGRAM " REQ" + n + ".TXT RESP" + n + ".TXT /i '" +
                   dir.file("catlink.ini") + "' & ";
    }
    command += "wait)";
    // A bare wait returns zero whatever the runs returned. The runs are therefore judged by their
    // removed requests, the empty log and the rows below.
    ASSERT_EQ(runCommand(command), 0);
    for (int i = 1; i <= kRuns; ++i)
        EXPECT_FALSE(fs::exists(work + "/REQ" + std::to_string(i) + ".TXT")) << i;
    // contents() gives "" for a missing file too, so this holds whether the log was never made or
    // left empty.
    EXPECT_EQ(log(), "");
    EXPECT_EQ(query("DATA/ORH-FILE.TPS",
                    "SELECT count(*), count(DISTINCT DOCNO), min(DOCNO) / 100, max(DOCNO) / 100 "
                    "FROM ORH_FILE"),
              "8|8|101|108\n");
    // Each order holds its own two lines, and its totals are theirs.
    const std::string lines = dir.file("DATA/ORL-FILE.TPS");
    // Attaching the lines file lets one query check each header. It must have exactly two lines
    // with its DOCNO, and its TOTAL must equal the sum of their TOTAL + TAX within half a cent.
    EXPECT_EQ(query("DATA/ORH-FILE.TPS",
                    "ATTACH '" + lines +
                        "' AS l; SELECT count(*) FROM ORH_FILE h WHERE (SELECT count(*) FROM "
                        "l.ORL_FILE o WHERE o.DOCNO = h.DOCNO) = 2 AND abs(h.TOTAL - (SELECT "
                        "sum(o.TOTAL + o.TAX) FROM l.ORL_FILE o WHERE o.DOCNO = h.DOCNO)) < 0.005 "
                        "AND h.TOTAL > 0"),
              "8\n");
    EXPECT_EQ(query("DATA/ORH-FILE.TPS", "SELECT count(DISTINCT PICKLIST) FROM PCK_FILE"), "8\n");
}

// Eight init-data runs build the same NEW folder at once. Afterwards there must be no stderr
// output, one control row, two document-type rows and no leftover file whose name contains
// ".new-".
TEST_F(CatlinkRunTest, DataFoldersMadeByEightProgramsAtOnceAreWhole) {
    std::string command = "cd '" + dir.path().string() + "' && (";
    for (int i = 0; i < 8; ++i)
        command += cli + " init-data --data NEW >/dev/null 2>>errors.txt & ";
    command += "wait)";
    ASSERT_EQ(runCommand(command), 0);
    EXPECT_EQ(contents(dir.file("errors.txt")), "");
    EXPECT_EQ(query("NEW/CTL-FILE.TPS", "SELECT count(*) FROM CTL_FILE"), "1\n");
    EXPECT_EQ(query("NEW/DTF-FILE.TPS", "SELECT count(*) FROM DTF_FILE"), "2\n");
    for (const auto& entry : fs::directory_iterator(dir.file("NEW")))
        EXPECT_EQ(entry.path().string().find(".new-"), std::string::npos) << entry.path();
}

} // namespace
