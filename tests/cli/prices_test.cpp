/*
 * Tests the command-line prices and what-if commands against a price file that the program creates
 * and the sqlite3 shell then fills. The fixture gives every test the same rows: three parts, a
 * discount code, a catch-all tax and markup, a second markup and one matrix band. Each test runs
 * the program through the shell, captures standard output (and sometimes standard error), splits
 * it into lines and checks the CSV rows and the exit code. Exit code 1 marks refused input and 2 a
 * missing file.
 */
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using testsupport::runCommand;

namespace {

// Splits on newlines with getline, so a final newline adds no empty element; "a\nb\n" gives two
// lines, and row counts equal printed lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

class PricesCommandTest : public ::testing::Test {
protected:
    // Returns only what the command printed; its exit code is ignored.
    std::string runOutput(const std::string& args) {
        std::string output;
        runCommand(cli + args, &output);
        return output;
    }
    testsupport::TempDir dir;
    // Built from dir, which is declared first and so constructed first; declaring path above dir
    // would read an unbuilt object.
    std::string path = dir.file("SUPPLIER.TPS");
    std::string cli = testsupport::cliProgram();

    void SetUp() override {
        // The create command makes the tables; the inserts below depend on them, and the ASSERT
        // stops the test if it fails.
        ASSERT_EQ(runCommand(cli + " create '" + path + "'"), 0);
        // The rows are written by the sqlite3 shell, as an outside tool would.
        const std::string sql =
            "INSERT INTO CAT_FILE (CODE, DESC, LIST, COST, DISC_CODE, TAX_CODE, MARKUP_CODE) "
            "VALUES "
            "('B-200', 'Bolt, \"heavy\"', 100, 0, 'TR', '', ''),"
            "('A-100', 'Air filter', 100, 0, '', '', 'M2'),"
            "('C-300', 'Chain', 10.01, 0, '', '', '');"
            "INSERT INTO DIS_FILE (CODE, RATE, OTHERRATE) VALUES ('TR', 20, 0);"
            "INSERT INTO TAX_FILE (CODE, RATE, OTHERRATE) VALUES ('*', 10, 0);"
            "INSERT INTO MKU_FILE (CODE, RATE, SELL2RATE, SELL2FROM) VALUES ('*', 30, 10, 2), "
            "('M2', 50, 0, 0);"
            "INSERT INTO MTX_FILE (LOWVALUE, HIGHVALUE, RATE) VALUES (5000, 9999, 4000);";
        const std::string script = dir.file("rows.sql");
        // The temporary stream is flushed and closed at the end of this statement, so the whole
        // script is on disk before sqlite3 reads it.
        std::ofstream(script) << sql;
        ASSERT_EQ(runCommand("sqlite3 '" + path + "' < '" + script + "'"), 0);
    }
};

TEST_F(PricesCommandTest, ListsEveryPartInCodeOrderWithTheMatrix) {
    std::string output;
    ASSERT_EQ(runCommand(cli + " prices '" + path + "'", &output), 0);
    const auto rows = lines(output);
    // A header and one row per part; A-100 comes first although B-200 was inserted first.
    ASSERT_EQ(rows.size(), 4u);
    // Only the start of the header is fixed here, so more columns can follow.
    EXPECT_EQ(rows[0].substr(0, 30), "CODE,DESC,SELL_1_INC,SELL_2_IN");
    // Values are the doubles the calculation gives, each as its shortest exact text.
    EXPECT_EQ(rows[1],
              "A-100,Air filter,165,0,0,0,0,0,150,0,0,0,0,0,15,0,0,0,0,0,100,110.00000000000001,"
              "10.000000000000014,0,50");
    // Cost 80 falls in the band 50.00-99.99 at 40 %: markup 32, sell 1 112.
    EXPECT_EQ(
        rows[2],
        "B-200,\"Bolt, \"\"heavy\"\"\",123.20000000000002,99.00000000000001,0,0,0,0,112,90,0,0,0,0,"
        "11.200000000000017,"
        "9.000000000000014,0,0,0,0,80,88,8,20,32");
    // Only the prefix is checked, since the full value carries floating-point digits.
    EXPECT_EQ(rows[3].substr(0, 14), "C-300,Chain,14");
}

TEST_F(PricesCommandTest, NoMatrixAndChosenCodes) {
    std::string output;
    // Codes are given as B-200 then A-100, yet rows come in code order.
    EXPECT_EQ(
        runCommand(cli + " prices '" + path + "' --no-matrix --code B-200 --code A-100", &output),
        0);
    const auto rows = lines(output);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].substr(0, 6), "A-100,");
    // Without the matrix, B-200 gets a markup of 30 instead of 32, and sell 1 rises from 112 to
    // 130.
    EXPECT_EQ(rows[2],
              "B-200,\"Bolt, \"\"heavy\"\"\",143,99.00000000000001,0,0,0,0,130,90,0,0,0,0,13,"
              "9.000000000000014,0,0,0,0,80,88,8,20,30");
    output.clear();
    // An unknown code makes the exit code 1, but the known code's row is still printed: header
    // plus A-100 gives two lines.
    EXPECT_EQ(
        runCommand(cli + " prices '" + path + "' --code NOPE --code A-100 2>/dev/null", &output),
        1);
    EXPECT_EQ(lines(output).size(), 2u);
}

// A -> B -> C, a loop L1 -> L2 -> L1 and a link M1 -> M2 to a part the file lacks.
TEST_F(PricesCommandTest, FollowGivesThePartAtTheEndOfTheChain) {
    // The SUPER column holds the code a part is superseded by.
    ASSERT_EQ(runCommand("sqlite3 '" + path +
                         "' \"UPDATE CAT_FILE SET SUPER = 'B-200' WHERE CODE = 'A-100'; UPDATE "
                         "CAT_FILE SET SUPER = 'C-300' WHERE CODE = 'B-200'; INSERT INTO CAT_FILE "
                         "(CODE, SUPER) VALUES ('L1', 'L2'), ('L2', 'L1'), ('M1', 'M2')\""),
              0);
    const auto follow = [&](const std::string& codes, std::string& output) {
        output.clear();
        // Standard error is merged into output, so any stop messages are counted with the rows.
        return runCommand(cli + " prices '" + path + "' --follow " + codes + " 2>&1", &output);
    };
    std::string output;
    // The rows keep the order of the requested codes. Each row is the part at the end of its
    // chain, and its last column holds the path walked.
    ASSERT_EQ(follow("--code A-100 --code B-200 --code C-300", output), 0);
    auto rows = lines(output);
    // Four lines show that no message was printed when every chain ended in a known part.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].substr(rows[0].size() - 28), "MARKUP_VALUE,SUPERSEDED_FROM");
    EXPECT_EQ(rows[1].substr(0, 12), "C-300,Chain,");
    EXPECT_EQ(rows[1].substr(rows[1].size() - 12), ",A-100>B-200");
    EXPECT_EQ(rows[2].substr(rows[2].size() - 6), ",B-200");
    EXPECT_EQ(rows[3].back(), ',');
    EXPECT_EQ(follow("--code L1", output), 1);
    EXPECT_NE(output.find("supersession of L1 stops: L1 > L2 > L1 (loop)"), std::string::npos);
    EXPECT_EQ(follow("--code M1", output), 1);
    EXPECT_NE(output.find("M1 > M2 (not in the price file)"), std::string::npos);
    // Even after a failed chain, the row of the last part reached is printed.
    EXPECT_NE(output.find("\nM1,,"), std::string::npos) << output; // the last part found
    // --follow with no codes is refused.
    EXPECT_EQ(runCommand(cli + " prices '" + path + "' --follow 2>/dev/null"), 1);
}

TEST_F(PricesCommandTest, WhatIfPrintsTheSummaryAndChangesNothing) {
    // The first data row (A-100), kept to prove what-if does not write the file.
    const std::string before = lines(runOutput(" prices '" + path + "'")).at(1);
    std::string output;
    // The tax is set to the 10 it already has, so only A-100, which uses M2, changes.
    ASSERT_EQ(runCommand(cli + " what-if '" + path + "' --markup M2:60 --tax '*:10'", &output), 0);
    const auto rows = lines(output);
    // Rows 2 to 6 are not checked here; row 7 starts the per-part table.
    ASSERT_GE(rows.size(), 9u);
    EXPECT_EQ(rows[0], "parts 3 changed 1");
    // list 100 at markup 50 then 60, tax 10: sell 1 165 becomes 176.
    EXPECT_EQ(rows[1], "sell 1 mean 11.00 largest 11.00");
    EXPECT_EQ(rows[7], "CODE,OLD,NEW,PERCENT");
    // 165 to 176 is a rise of 11, and 11 / 165 gives 6.67 %.
    EXPECT_EQ(rows[8], "A-100,165,176,6.67");
    EXPECT_EQ(lines(runOutput(" prices '" + path + "'")).at(1), before);
    // A rate that is missing, not a number or too large, a code that is too long, and no change at
    // all are each refused with exit code 1.
    for (const char* bad :
         {" --markup M2", " --markup M2:abc", " --markup M2:1e9", " --discount TOOLONGCODE:5", ""})
        EXPECT_EQ(runCommand(cli + " what-if '" + path + "'" + bad + " 2>/dev/null"), 1) << bad;
}

TEST_F(PricesCommandTest, WhatIfRefusesRatesThatMakeNoPrice) {
    const auto whatIf = [&](const std::string& change, std::string& output) {
        output.clear();
        return runCommand(cli + " what-if '" + path + "' " + change + " 2>&1", &output);
    };
    std::string output;
    for (const char* senseless : {"--tax '*:-100'", "--tax '*:-250'", "--markup M2:-100.5",
                                  "--discount '*:100.01'"}) {
        EXPECT_EQ(whatIf(senseless, output), 1) << senseless;
        // A refusal prints neither a NaN value nor the summary.
        EXPECT_EQ(output.find("nan"), std::string::npos) << output;
        EXPECT_EQ(output.find("parts "), std::string::npos) << output;
    }
    ASSERT_EQ(whatIf("--tax '*:-100'", output), 1);
    EXPECT_EQ(output, "tax code *: a tax of -100 % leaves no price without tax; a tax must be "
                      "above -100 %\n");
    ASSERT_EQ(whatIf("--discount '*:120'", output), 1);
    EXPECT_EQ(output, "discount code *: a discount of 120 % makes prices negative; a discount "
                      "must be 100 % or less\n");
    // The bounds themselves are prices the calculation can make.
    EXPECT_EQ(whatIf("--tax '*:-99.5' --markup M2:-100 --discount '*:100'", output), 0) << output;
    EXPECT_EQ(output.find("nan"), std::string::npos) << output;
}

TEST_F(PricesCommandTest, MissingPriceFileIsAnErrorAndNotCreated) {
    const std::string missing = dir.file("MISSING.TPS");
    std::string output;
    // A missing price file gives exit code 2, not the 1 of refused input, and the file must not be
    // created as a side effect.
    EXPECT_EQ(runCommand(cli + " prices '" + missing + "' 2>&1", &output), 2);
    EXPECT_NE(output.find("not found"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

} // namespace
