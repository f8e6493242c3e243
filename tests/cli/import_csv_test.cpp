/*
 * Runs import-csv against SUPPLIER.TPS, which SetUp creates holding one part, AB-2, so each test
 * can see what an import adds and what it replaces. The tests write delimited text with write or
 * the sqlite3 shell and import it with a --map from price-file fields to 1-based columns. They
 * then compare the summary line, any warnings, and the rows query reads back. Refusals are checked
 * by exit status: 1 for bad arguments or unusable content, 2 for a missing file.
 */
#include "command_test.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using testsupport::runCommand;

namespace {

class ImportCsvCommandTest : public testsupport::CommandTest {
protected:
    void SetUp() override {
        // AB-2 has a cost of 80, bin A31 and a note, so a replaced part shows which fields keep
        // their old values.
        ASSERT_EQ(runCommand(cli + " create '" + priceFile + "'"), 0);
        ASSERT_EQ(runCommand("sqlite3 '" + priceFile +
                             "' \"INSERT INTO CAT_FILE (CODE, DESC, COST, BIN, NOTES) VALUES "
                             "('AB-2', 'Old rotor', 80, 'A31', 'dealer note')\""),
                  0);
    }
};

TEST_F(ImportCsvCommandTest, QuotedFieldsLongNotesHeaderAndEmptyFieldsAsAFileHoldsThem) {
    // Holds a header, a description with doubled quotes, notes with an embedded newline, an empty
    // cost for AB-2, 300-character notes and a trailing blank line.
    const std::string note(300, 'n');
    write("list.csv", "Code,Description,Cost,Notes\r\n"
                      "AB-1,\"Brake \"\"pad\"\", front\",12.5,\"line one\nline two\"\r\n"
                      "AB-2,Rotor,," +
                          note + "\r\n\r\n");
    std::string out;
    ASSERT_EQ(run("import-csv list.csv --into SUPPLIER.TPS --skip-first "
                  "--map Code=1,Desc=2,Cost=3,Notes=4",
                  &out),
              0);
    // The column names are not counted; the blank line is no record.
    EXPECT_EQ(out, "read 2 added 1 replaced 1 skipped 0\n");
    // AB-2's empty cost field leaves its 80 and its bin A31 stays, while its description is
    // replaced. Each doubled quote reads as one quote.
    EXPECT_EQ(query("SELECT CODE, DESC, COST, BIN FROM CAT_FILE ORDER BY CODE"),
              "AB-1|Brake \"pad\", front|12.5|\n"
              "AB-2|Rotor|80.0|A31\n");
    EXPECT_EQ(query("SELECT NOTES FROM CAT_FILE WHERE CODE = 'AB-1'"), "line one\nline two\n");
    EXPECT_EQ(query("SELECT length(NOTES) FROM CAT_FILE WHERE CODE = 'AB-2'"), "300\n");
}

TEST_F(ImportCsvCommandTest, SeparatorsAndQuotesAsChosenOrDetected) {
    write("tab.txt", "T-1\tTab part\t3.5\nT-2\tSecond\t4\n");
    write("pipe.txt", "P-1|\"Pipe, part\"|7\n");
    write("quotes.csv", "Q-1;\"ABC Ltd\";1\n");
    write("ansi.csv", "W-1,Caf\xE9 \x80 part\n"); // Windows-1252, as older programs write
    std::string out;
    // No separator option is given for tab.txt, so the tab must be detected.
    ASSERT_EQ(run("import-csv tab.txt --into SUPPLIER.TPS --map Code=1,Desc=2,Cost=3", &out), 0);
    ASSERT_EQ(run("import-csv pipe.txt --into SUPPLIER.TPS --separator pipe "
                  "--map Code=1,Desc=2,Cost=3"),
              0);
    ASSERT_EQ(run("import-csv ansi.csv --into SUPPLIER.TPS --map Code=1,Desc=2"), 0);
    // With quotes off, the semicolon file keeps its quote marks in the description, and the
    // missing third column reads as a cost of 0.
    ASSERT_EQ(run("import-csv quotes.csv --into SUPPLIER.TPS --separator semicolon --no-quotes "
                  "--map Code=1,Desc=2"),
              0);
    // The single bytes 0xE9 and 0x80 come back as é and € in UTF-8.
    EXPECT_EQ(query("SELECT CODE, DESC, COST FROM CAT_FILE WHERE CODE <> 'AB-2' ORDER BY CODE"),
              "P-1|Pipe, part|7.0\n"
              "Q-1|\"ABC Ltd\"|0.0\n"
              "T-1|Tab part|3.5\n"
              "T-2|Second|4.0\n"
              "W-1|Caf\u00e9 \u20ac part|0.0\n");
}

TEST_F(ImportCsvCommandTest, AMapNamesAFieldTheFirstRecordLeavesEmpty) {
    // The first record has only three fields, yet Notes=4 is accepted and N-1 simply gets empty
    // notes.
    write("list.csv", "N-1,First,5\nN-2,Second,6,a note\n");
    std::string out;
    ASSERT_EQ(
        run("import-csv list.csv --into SUPPLIER.TPS --map Code=1,Desc=2,Cost=3,Notes=4", &out), 0);
    EXPECT_EQ(out, "read 2 added 2 replaced 0 skipped 0\n");
    EXPECT_EQ(query("SELECT CODE, NOTES FROM CAT_FILE WHERE CODE LIKE 'N-%' ORDER BY CODE"),
              "N-1|\nN-2|a note\n");
}

TEST_F(ImportCsvCommandTest, RefusalsChangeNothing) {
    write("list.csv", "X-1,One\n");
    std::filesystem::create_directory(dir.file("folder.csv"));
    // Seven bytes including NUL characters make a file that must be rejected as not text.
    std::ofstream(dir.file("binary.csv"), std::ios::binary) << std::string("\0\1\2\3\0\0\0", 7);
    write("empty.csv", "");
    const std::string before = query("SELECT * FROM CAT_FILE");
    // Column 256 is beyond what a map may name. The folder, binary and empty files, the unknown
    // separator colon, and fixed-width --fields on a CSV import all exit 1; only the missing file
    // exits 2.
    EXPECT_EQ(run("import-csv list.csv --into SUPPLIER.TPS --map Code=256"), 1);
    EXPECT_EQ(run("import-csv folder.csv --into SUPPLIER.TPS --map Code=1"), 1);
    EXPECT_EQ(run("import-csv binary.csv --into SUPPLIER.TPS --map Code=1"), 1);
    EXPECT_EQ(run("import-csv empty.csv --into SUPPLIER.TPS --map Code=1"), 1);
    EXPECT_EQ(run("import-csv missing.csv --into SUPPLIER.TPS --map Code=1"), 2);
    EXPECT_EQ(run("import-csv list.csv --into SUPPLIER.TPS --separator colon --map Code=1"), 1);
    EXPECT_EQ(run("import-csv list.csv --into SUPPLIER.TPS --fields 1:5 --map Code=1"), 1);
    std::string out;
    // A dry run prints its counts after "dry run:", yet CAT_FILE stays equal to the snapshot taken
    // before the refusals.
    ASSERT_EQ(run("import-csv list.csv --into SUPPLIER.TPS --map Code=1,Desc=2 --dry-run", &out),
              0);
    EXPECT_NE(out.find("dry run: read 1 added 1 replaced 0 skipped 0"), std::string::npos) << out;
    EXPECT_EQ(query("SELECT * FROM CAT_FILE"), before);
}

// 3,000 plain rows, then a description with a comma in it, written by the sqlite3
// shell's CSV mode, which quotes a field only when it must.
TEST_F(ImportCsvCommandTest, AQuotedFieldAfterTheFirst64KbIsReadWholeAndUnevenRecordsAreCounted) {
    ASSERT_EQ(runCommand("sqlite3 -csv :memory: \"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                         "SELECT i + 1 FROM n WHERE i < 3000) SELECT 'P-' || i, 'Plain part ' || "
                         "i, i || '.25' FROM n UNION ALL SELECT 'W-1', 'Widget, large', '19.95'\" "
                         "> '" + dir.file("late.csv") + "'"),
              0);
    // Makes sure the quoted field lies past the first 64 KiB of the file.
    ASSERT_GT(std::filesystem::file_size(dir.file("late.csv")), 64u * 1024);
    std::string out;
    ASSERT_EQ(run("import-csv late.csv --into SUPPLIER.TPS --map Code=1,Desc=2,Cost=3 "
                  "2>&1",
                  &out),
              0);
    // All 3001 rows are new, and the last one keeps its comma inside the description.
    EXPECT_EQ(out, "read 3001 added 3001 replaced 0 skipped 0\n");
    EXPECT_EQ(query("SELECT DESC, COST FROM CAT_FILE WHERE CODE = 'W-1'"), "Widget, large|19.95\n");
    // Quotes turned off by the user: the comma splits the field, and the summary says so.
    out.clear();
    ASSERT_EQ(run("import-csv late.csv --into SUPPLIER.TPS --no-quotes --map Code=1,Desc=2,Cost=3 "
                  "2>&1",
                  &out),
              0);
    // Every part now exists, hence replaced 3001. Record 3001 splits into four fields: DESC
    // becomes "Widget, still carrying its opening quote, and COST receives ' large"', which is not
    // a number and is read as 0.
    EXPECT_EQ(out, "read 3001 added 0 replaced 3001 skipped 0\n"
                   "warning: 1 record of late.csv has more or fewer fields than the 3 that most "
                   "have (the first is record 3001)\n"
                   "warning: 1 value mapped onto a price is not a number and was read as 0 (the "
                   "first is in record 3001)\n");
    EXPECT_EQ(query("SELECT DESC FROM CAT_FILE WHERE CODE = 'W-1'"), "\"Widget\n");
}

// A price that is not a number is read as 0 and told after the counts, as the wizard
// tells it; the part is still imported.
TEST_F(ImportCsvCommandTest, PricesThatAreNoNumbersAreToldAfterTheCounts) {
    // POA and N/A are records 2 and 3; the warning counts both and names the first.
    write("poa.csv", "P-1,One,1.50\nP-2,Two,POA\nP-3,Three,N/A\n");
    std::string out;
    ASSERT_EQ(run("import-csv poa.csv --into SUPPLIER.TPS --map Code=1,Desc=2,Cost=3 2>&1", &out),
              0);
    EXPECT_EQ(out, "read 3 added 3 replaced 0 skipped 0\n"
                   "warning: 2 values mapped onto prices are not numbers and were read as 0 (the "
                   "first is in record 2)\n");
    EXPECT_EQ(query("SELECT CODE, COST FROM CAT_FILE WHERE CODE LIKE 'P-%' ORDER BY CODE"),
              "P-1|1.5\nP-2|0.0\nP-3|0.0\n");
}

TEST_F(ImportCsvCommandTest, RecordsOfAnotherFieldCountAreCountedAlsoInADryRun) {
    // The field counts are 3, 2, 4, 3 and 2, so most records have 3. The three others are counted,
    // and the first of them is record 2.
    write("uneven.csv", "A-1,One,1\nA-2,Two\nA-3,Three,3,extra\nA-4,Four,4\nA-5,Five\n");
    std::string out;
    ASSERT_EQ(run("import-csv uneven.csv --into SUPPLIER.TPS --map Code=1,Desc=2 --dry-run 2>&1",
                  &out),
              0);
    EXPECT_NE(out.find("warning: 3 records of uneven.csv have more or fewer fields than the 3 "
                       "that most have (the first is record 2)\n"),
              std::string::npos)
        << out;
    // The dry run adds nothing, so only AB-2 from SetUp remains.
    EXPECT_EQ(query("SELECT count(*) FROM CAT_FILE"), "1\n");
}

} // namespace
