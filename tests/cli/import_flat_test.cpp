/*
 * Tests the import-flat and analyse-flat commands on a three-line fixed-column list. Each test
 * gets a fresh folder: SetUp writes list.txt with CR-LF line ends and creates SUPPLIER.TPS holding
 * one dealer-entered part. The tests then run the command through the fixture's run, read the
 * price file back with query, and check whether pricedex.ini was written. Exit status 1 marks a
 * refused argument and 2 a file that cannot be found or written.
 */
#include "command_test.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using testsupport::runCommand;

namespace {

// The fixture's price file is the SUPPLIER.TPS the imports name, because the AB-2 row inserted
// here is the one the first import replaces.
class ImportFlatCommandTest : public testsupport::CommandTest {
protected:
    std::string list = dir.file("list.txt");

    void SetUp() override {
        // Codes carry a leading zero, which only --strip-zeros removes: "0AB-2" becomes "AB-2" and
        // so matches the row below. The first price carries a dollar sign and a thousands comma,
        // so "$1,045.50" must be read as 1045.5.
        std::ofstream(list, std::ios::binary) << "0AB-1     Brake pad set       $1,045.50\r\n"
                                              << "0AB-2     Rotor               89.00\r\n"
                                              << "0OF-3     Oil filter          12.75\r\n";
        ASSERT_EQ(runCommand(cli + " create '" + priceFile + "'"), 0);
        // BIN and NOTES are set here and never mapped by any import, so the tests can see which of
        // the dealer's own fields survive a replace.
        ASSERT_EQ(runCommand("sqlite3 '" + priceFile +
                             "' \"INSERT INTO CAT_FILE (CODE, DESC, LIST, BIN, NOTES) VALUES "
                             "('AB-2', 'Old rotor', 80, 'A31', 'dealer note')\""),
                  0);
    }
};

TEST_F(ImportFlatCommandTest, AnalyseProposesTheFields) {
    std::string out;
    ASSERT_EQ(run("analyse-flat list.txt --fuzziness 100", &out), 0);
    // Each output line holds the field number, start column, width, and the first record's value,
    // separated by tabs. The first two match the start:width pairs passed to --fields below (1:9,
    // 11:19).
    EXPECT_EQ(out, "1\t1\t9\t0AB-1\n2\t11\t19\tBrake pad set\n3\t31\t100\t$1,045.50\n");
    // A missing list exits with 2 and a missing argument with 1, the same split the import
    // refusals use.
    EXPECT_EQ(run("analyse-flat missing.txt"), 2);
    EXPECT_EQ(run("analyse-flat"), 1);
}

TEST_F(ImportFlatCommandTest, ImportAddsReplacesAndKeepsTheDealersOwnFields) {
    std::string out;
    // "9=3" names the target field by number rather than by name, and the query shows it lands in
    // LIST. --override puts GST into TAX_CODE on every row, including the replaced one.
    ASSERT_EQ(run("import-flat list.txt --into SUPPLIER.TPS --fields 1:9,11:19,31:10 "
                  "--map Code=1,Desc=2,9=3 --override Tax_Code=GST --strip-zeros",
                  &out),
              0);
    // AB-1 and OF-3 are new; AB-2 matches the inserted row once its zero is stripped.
    EXPECT_EQ(out, "read 3 added 2 replaced 1 skipped 0\n");
    out.clear();
    EXPECT_EQ(query("SELECT CODE, DESC, LIST, TAX_CODE, BIN, NOTES FROM CAT_FILE ORDER BY CODE"),
              "AB-1|Brake pad set|1045.5|GST||\n"
              "AB-2|Rotor|89.0|GST|A31|dealer note\n"
              "OF-3|Oil filter|12.75|GST||\n");
    // --max 2 reads only the first two lines, so OF-3 is left alone. --blank-unmapped clears BIN
    // and TAX_CODE on AB-2, while --keep-descriptions spares DESC even though no field is mapped
    // to it.
    ASSERT_EQ(run("import-flat list.txt --into SUPPLIER.TPS --fields 1:9,31:10 --map Code=1,List=2 "
                  "--strip-zeros --blank-unmapped --keep-descriptions --max 2",
                  &out),
              0);
    EXPECT_EQ(out, "read 2 added 0 replaced 2 skipped 0\n");
    EXPECT_EQ(query("SELECT DESC, BIN, TAX_CODE FROM CAT_FILE WHERE CODE = 'AB-2'"), "Rotor||\n");
    // A successful import records the target's name in pricedex.ini in the test folder.
    std::ifstream ini(dir.file("pricedex.ini"));
    std::string text((std::istreambuf_iterator<char>(ini)), {});
    EXPECT_NE(text.find("SUPPLIER.TPS"), std::string::npos);
}

TEST_F(ImportFlatCommandTest, RefusalsWriteNothing) {
    const std::string before = query("SELECT COUNT(*) FROM CAT_FILE");
    // "Nothing" is not a field name, so the map is refused before anything is read.
    EXPECT_EQ(run("import-flat list.txt --into SUPPLIER.TPS --fields 1:9 --map Nothing=1"), 1);
    EXPECT_EQ(run("import-flat list.txt --into SUPPLIER.TPS --fields 1:9 --map Code=1 --layout 3"),
              1);
    EXPECT_EQ(run("import-flat list.txt --into MISSING.TPS --fields 1:9 --map Code=1"), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("MISSING.TPS")));
    EXPECT_EQ(run("import-flat gone.txt --into SUPPLIER.TPS --fields 1:9 --map Code=1"), 2);
    EXPECT_EQ(query("SELECT COUNT(*) FROM CAT_FILE"), before);
    // No refusal stamps the ini, so it never appears.
    EXPECT_FALSE(std::filesystem::exists(dir.file("pricedex.ini")));
}

TEST_F(ImportFlatCommandTest, AnEarlierPriceFileIsUpgradedFirstAndSystemFilesAreRefused) {
    const std::string earlier = dir.file("OLDSUPP.TPS");
    // WRITE_EARLIER_LAYOUT writes a price file in the earlier layout with eleven parts. Only one
    // of them has a note beginning "Note for", as the check below relies on.
    ASSERT_EQ(runCommand(std::string(WRITE_EARLIER_LAYOUT) + " price '" + earlier + "' 11"), 0);
    std::string out;
    ASSERT_EQ(run("import-flat list.txt --into OLDSUPP.TPS --fields 1:9,31:10 --map Code=1,List=2 "
                  "--strip-zeros",
                  &out),
              0);
    EXPECT_EQ(out, "read 3 added 3 replaced 0 skipped 0\n");
    std::string parts;
    runCommand("sqlite3 '" + earlier +
                   "' \"SELECT COUNT(*), SUM(NOTES LIKE 'Note for %') FROM CAT_FILE\"",
               &parts);
    EXPECT_EQ(parts, "14|1\n"); // the eleven earlier parts kept, with their note
    ASSERT_EQ(runCommand(cli + " create '" + dir.file("CTL-FILE.TPS") + "'"), 0);
    // CTL-FILE.TPS is refused by its name even though create made it like any price file.
    EXPECT_EQ(run("import-flat list.txt --into CTL-FILE.TPS --fields 1:9 --map Code=1"), 1);
}

} // namespace
