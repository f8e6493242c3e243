// pricedex-cli find: the parts of every price file of the data folder as CSV, the
// index following the sqlite3 shell, an import and its undo.
#include "command_test.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

class FindCommandTest : public testsupport::CommandTest {
protected:
    // Builds three price files under shop. ACME holds OLDPUMP, superseded by PUMP-2. BOLT holds
    // PLUG7, whose code lacks ACME's hyphen and whose description holds a comma. CORE holds one
    // fuel filter.
    void SetUp() override {
        std::filesystem::create_directory(dir.file("shop"));
        makePriceFile("shop/ACME.TPS", "('PLUG-7', 'SPARK PLUG', 4, 9.5, ''), "
                                       "('OLDPUMP', 'WATER PUMP', 20, 40, 'PUMP-2'), "
                                       "('PUMP-2', 'WATER PUMP, NEW', 22, 44, '')");
        makePriceFile("shop/BOLT.TPS", "('PLUG7', 'SPARK PLUG, RESISTOR', 3, 7.5, '')");
        makePriceFile("shop/CORE.TPS", "('FF10', 'FILTER, FUEL 10 MICRON', 2, 5, '')");
    }
    // Creates the file, then fills CAT_FILE through the sqlite3 shell. Each tuple of rows gives
    // code, description, cost, list and superseding code, in that order.
    void makePriceFile(const std::string& name, const std::string& rows) {
        ASSERT_EQ(run("create " + name), 0);
        query(name, "INSERT INTO CAT_FILE (CODE, DESC, COST, LIST, SUPER) VALUES " + rows);
    }
    // Runs find over the shop folder. expected is the exit status: 0 unless the arguments are
    // meant to be refused.
    std::string find(const std::string& args, int expected = 0) {
        std::string out;
        EXPECT_EQ(run("--data shop find " + args, &out), expected) << args;
        return out;
    }
    // Sell 1 of `code` as the prices command computes it.
    std::string sellOne(const std::string& file, const std::string& code) {
        std::string out;
        run("--data shop prices shop/" + file + " --code " + code, &out);
        std::istringstream lines(out);
        std::string header, row;
        std::getline(lines, header);
        std::getline(lines, row);
        // CODE, then DESC (quoted when it holds a comma), then SELL_1_INC.
        std::size_t at = row.find(',') + 1;
        at = row[at] == '"' ? row.find("\",", at + 1) + 2 : row.find(',', at) + 1;
        return row.substr(at, row.find(',', at) - at);
    }
};

TEST_F(FindCommandTest, CodesOfEveryPriceFileBestFirst) {
    // The query plug7 also finds PLUG-7, so the hyphen does not block a code match. ON_HAND is 0
    // because SetUp sets none. SELL_1 comes from the prices command, so the two commands must
    // agree.
    EXPECT_EQ(find("plug7"), "PRICE_FILE,CODE,DESC,SELL_1,COST,ON_HAND,SUPERSEDED_BY\n"
                             "ACME.TPS,PLUG-7,SPARK PLUG," +
                                 sellOne("ACME.TPS", "PLUG-7") +
                                 ",4,0,\n"
                                 "BOLT.TPS,PLUG7,\"SPARK PLUG, RESISTOR\"," +
                                 sellOne("BOLT.TPS", "PLUG7") + ",3,0,\n");
}

TEST_F(FindCommandTest, WordsOfDescriptionsAndTheSupersedingPart) {
    EXPECT_EQ(find("'fuel filt'"), "PRICE_FILE,CODE,DESC,SELL_1,COST,ON_HAND,SUPERSEDED_BY\n"
                                   "CORE.TPS,FF10,\"FILTER, FUEL 10 MICRON\"," +
                                       sellOne("CORE.TPS", "FF10") + ",2,0,\n");
    // OLDPUMP names PUMP-2 in SUPERSEDED_BY. The check on PUMP-2 only confirms it is found as
    // well, without fixing its place in the output.
    const std::string pumps = find("'water pump'");
    EXPECT_NE(pumps.find("ACME.TPS,OLDPUMP,WATER PUMP," + sellOne("ACME.TPS", "OLDPUMP") +
                         ",20,0,PUMP-2\n"),
              std::string::npos)
        << pumps;
    EXPECT_NE(pumps.find(",PUMP-2,\"WATER PUMP, NEW\","), std::string::npos) << pumps;
}

// A limit of 1 leaves the header plus one part, which is two newlines.
TEST_F(FindCommandTest, LimitAndBadArgumentsAreRefused) {
    std::string out = find("spark --limit 1");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
    // Each of these exits 1 and prints nothing on stdout: no query, a limit that is zero, not a
    // number or missing, two unquoted query words, and an unknown option.
    for (const char* bad :
         {"", "spark --limit 0", "spark --limit x", "spark --limit", "a b", "spark --fast"})
        EXPECT_EQ(find(bad, 1), "") << bad;
}

TEST_F(FindCommandTest, TheDataFolderComesFromTheCommandLine) {
    std::string out;
    EXPECT_EQ(run("find spark", &out), 1); // the working directory holds no price file
    EXPECT_EQ(out, "");
    std::filesystem::create_directory(dir.file("elsewhere"));
    // From a sibling folder, --data may follow the query and is taken relative to the working
    // directory. The three lines are the header and the two spark plugs.
    EXPECT_EQ(testsupport::runCommand("cd '" + dir.file("elsewhere") + "' && " + cli +
                                          " find spark --data ../shop 2>/dev/null",
                                      &out),
              0);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
}

TEST_F(FindCommandTest, TheIndexFollowsAnImportAndItsUndo) {
    // Fixed-width text with CRLF endings. Read as start:width, the specs below take the
    // 10-character padded code, the description from column 11 to 32, and the price from 33.
    write("list.txt", "FF10      GASKET, BOWL          12.00\r\n"
                      "NEW1      GLOW PLUG              3.00\r\n");
    ASSERT_EQ(run("import-flat list.txt --into shop/CORE.TPS --fields 1:10,11:22,33:8 "
                  "--map Code=1,Desc=2,List=3"),
              0);
    // FF10 already exists in CORE, so the import replaces its description. The index must then
    // answer to the new words and no longer to the old ones.
    EXPECT_NE(find("glow").find("CORE.TPS,NEW1,GLOW PLUG,"), std::string::npos);
    EXPECT_NE(find("'bowl gask'").find("CORE.TPS,FF10,\"GASKET, BOWL\","), std::string::npos);
    EXPECT_EQ(find("'fuel filt'").find("FF10"), std::string::npos);
    // The undo returns CORE to its state before the import, and the index follows: NEW1 is gone
    // and FF10 answers to its old description again.
    ASSERT_EQ(run("undo-import shop/CORE.TPS"), 0);
    EXPECT_EQ(find("glow").find("NEW1"), std::string::npos);
    EXPECT_EQ(find("bowl").find("FF10"), std::string::npos);
    EXPECT_NE(find("'fuel filt'").find("CORE.TPS,FF10,"), std::string::npos);
}

} // namespace
