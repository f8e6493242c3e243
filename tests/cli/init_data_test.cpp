/*
 * Checks init-data on a SHOP folder. The first run creates every data file, prints each path, and
 * seeds the link ids, the control file's linked id and both document numbers. The second run,
 * after one number is changed and one file deleted, keeps the change and recreates the deleted
 * file empty.
 */
#include "command_test.h"

namespace {

class InitDataTest : public testsupport::CommandTest {};

TEST_F(InitDataTest, SetsUpANewDataFolderAndCompletesOneLaterWithoutLosingAnything) {
    std::string out;
    ASSERT_EQ(run("init-data --data SHOP", &out), 0);
    for (const char* file :
         {"CTL-FILE.TPS", "LNK-FILE.TPS", "DTF-FILE.TPS", "NAM-FILE.TPS", "CUS-FILE.TPS",
          "PCD-FILE.TPS", "ORH-FILE.TPS", "ORL-FILE.TPS", "ESH-FILE.TPS", "ESL-FILE.TPS"})
        EXPECT_NE(out.find(std::string("SHOP/") + file + "\n"), std::string::npos) << file;
    EXPECT_EQ(query("SHOP/LNK-FILE.TPS", "SELECT group_concat(ID) FROM LNK_FILE"),
              "100,101,102,103,104\n");
    EXPECT_EQ(query("SHOP/CTL-FILE.TPS", "SELECT LINKED_ID FROM CTL_FILE"), "100\n");
    EXPECT_EQ(query("SHOP/DTF-FILE.TPS", "SELECT DOCTYPE, DOCNO FROM DTF_FILE ORDER BY DOCTYPE"),
              "ESTIMATE|10000\nORDER|10000\n");

    // A second run completes a folder without touching what it holds.
    ASSERT_EQ(testsupport::runCommand(
                  "sqlite3 '" + dir.file("SHOP/DTF-FILE.TPS") +
                  "' \"UPDATE DTF_FILE SET DOCNO = 25000 WHERE DOCTYPE = 'ORDER'\" && rm '" +
                  dir.file("SHOP/PCD-FILE.TPS") + "'"),
              0);
    // The ORDER number set to 25000 must survive this run, and the deleted PCD-FILE.TPS must come
    // back with no rows.
    ASSERT_EQ(run("init-data --data SHOP"), 0);
    EXPECT_EQ(query("SHOP/DTF-FILE.TPS", "SELECT DOCNO FROM DTF_FILE WHERE DOCTYPE = 'ORDER'"),
              "25000\n");
    EXPECT_EQ(query("SHOP/PCD-FILE.TPS", "SELECT count(*) FROM PCD_FILE"), "0\n");
    // A stray extra argument is refused with status 1.
    EXPECT_EQ(run("init-data --data SHOP extra"), 1);
}

} // namespace
