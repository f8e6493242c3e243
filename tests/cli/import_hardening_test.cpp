// pricedex-cli against bad input: failed writes, foreign and system files, absurd
// arguments and sources that are not text lists. Each refusal changes nothing.
#include "support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using testsupport::runCommand;

namespace {

// Stands apart from CommandTest so that run can also capture stderr. The list has no leading zeros
// and no dollar sign, so no import here needs --strip-zeros.
class ImportHardeningTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string cli = testsupport::cliProgram();
    std::string priceFile = dir.file("SUPPLIER.TPS");

    void SetUp() override {
        std::ofstream(dir.file("list.txt"), std::ios::binary)
            << "AB-1      Brake pad set       45.50\r\n"
            << "AB-2      Rotor               89.00\r\n"
            << "OF-3      Oil filter          12.75\r\n";
        ASSERT_EQ(runCommand(cli + " create '" + priceFile + "'"), 0);
    }
    // Runs pricedex-cli in the test's folder: its exit status; stdout and stderr kept.
    int run(const std::string& args, std::string* out = nullptr, std::string* err = nullptr) {
        // stderr goes to a file in the test folder and is overwritten by each run. It is read back
        // only when the caller passes err.
        const std::string errFile = dir.file("stderr.txt");
        // Cleared first so a string reused across runs holds only this run's output.
        if (out) out->clear();
        const int status = runCommand("cd '" + dir.path().string() + "' && " + cli + " " + args +
                                          " 2>'" + errFile + "'",
                                      out);
        if (err) {
            std::ifstream in(errFile);
            err->assign(std::istreambuf_iterator<char>(in), {});
        }
        return status;
    }
    // The shell's exit status is ignored; only its stdout is returned.
    std::string sql(const std::string& file, const std::string& statement) {
        std::string out;
        runCommand("sqlite3 '" + file + "' \"" + statement + "\"", &out);
        return out;
    }
    std::string importInto(const std::string& target) {
        // Widths are 10, 20 and 6 columns, from columns 1, 11 and 31 of the list.
        return "import-flat list.txt --into " + target +
               " --fields 1:10,11:20,31:6 --map Code=1,Desc=2,List=3";
    }
};

TEST_F(ImportHardeningTest, AFailedWriteStopsTheImportAndTheCountsAreWhatTheFileHolds) {
    // A write the file refuses (as a full disk would), made by the sqlite3 shell.
    sql(priceFile, "CREATE TRIGGER refuse BEFORE INSERT ON CAT_FILE WHEN NEW.CODE = 'OF-3' "
                   "BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    std::string out, err;
    EXPECT_EQ(run(importInto("SUPPLIER.TPS"), &out, &err), 2);
    // The counts report 0 added rather than 2, and the table stays empty. The whole import is
    // undone when one write fails, and the counts follow what the file holds.
    EXPECT_EQ(out, "read 3 added 0 replaced 0 skipped 0\n");
    EXPECT_NE(err.find("disk full"), std::string::npos) << err;
    EXPECT_EQ(sql(priceFile, "SELECT COUNT(*) FROM CAT_FILE"), "0\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("pricedex.ini"))); // not stamped as imported
    sql(priceFile, "DROP TRIGGER refuse;");
    // With the trigger dropped, the same import goes through and only then writes pricedex.ini.
    EXPECT_EQ(run(importInto("SUPPLIER.TPS"), &out), 0);
    EXPECT_EQ(out, "read 3 added 3 replaced 0 skipped 0\n");
    EXPECT_TRUE(std::filesystem::exists(dir.file("pricedex.ini")));
}

TEST_F(ImportHardeningTest, ForeignDatabasesAndSystemFilesAreRefusedUnchanged) {
    const std::string foreign = dir.file("shop.db");
    sql(foreign, "CREATE TABLE customers (name TEXT);");
    const std::string before = sql(foreign, "SELECT name FROM sqlite_master ORDER BY name");
    // A valid database without the program's tables is refused by both commands, and the schema
    // comparison below shows neither created anything in it.
    EXPECT_EQ(run("prices shop.db"), 1);
    EXPECT_EQ(run(importInto("shop.db")), 1);
    EXPECT_EQ(sql(foreign, "SELECT name FROM sqlite_master ORDER BY name"), before);
    // A data file of the program that holds no parts is not a price file either.
    const std::string controlFile = dir.file("CTL-FILE.TPS");
    std::filesystem::copy_file(priceFile, dir.file("OTHER.TPS"));
    // Removes both the table and its _layout entry, leaving a file that looks like the program's
    // own but holds no parts.
    sql(dir.file("OTHER.TPS"),
        "DROP TABLE CAT_FILE; DELETE FROM _layout WHERE table_name = 'CAT_FILE';");
    EXPECT_EQ(run("prices OTHER.TPS"), 1);
    // prices did not recreate CAT_FILE while refusing.
    EXPECT_EQ(
        sql(dir.file("OTHER.TPS"), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'CAT_FILE'"),
        "0\n");
    EXPECT_EQ(run("prices CTL-FILE.TPS"), 1);
    // Refused by name alone: the file does not exist and is not created.
    EXPECT_FALSE(std::filesystem::exists(controlFile));
}

TEST_F(ImportHardeningTest, AbsurdArgumentsAreRefusedBeforeAnythingIsSized) {
    EXPECT_EQ(run("demo X.TPS --parts -1"), 1);
    EXPECT_EQ(run("demo X.TPS --parts 99999999999"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("X.TPS")));
    // A field number far beyond any list is refused instead of sizing a record to fit it.
    EXPECT_EQ(run("import-flat list.txt --into SUPPLIER.TPS --fields 1:10 --map Code=2147483647"),
              1);
    // --fields defines only two fields, so field 9 does not exist.
    EXPECT_EQ(run("import-flat list.txt --into SUPPLIER.TPS --fields 1:10,11:20 --map Code=9"), 1);
    EXPECT_EQ(
        run("import-flat list.txt --into SUPPLIER.TPS --fields 1:10,11:20 --map Code=1,Code=2"), 1);
    // Rates that are negative, trailing junk, or not finite are all refused.
    for (const char* rate : {"-100", "5abc", "nan", "inf"})
        EXPECT_EQ(run(importInto("SUPPLIER.TPS") + " --cost-includes-tax " + rate), 1) << rate;
    EXPECT_EQ(run("import-flat list.txt --into SUPPLIER.TPS --fields 1:999999999 --map Code=1"), 1);
    EXPECT_EQ(run("analyse-flat list.txt --fuzziness 2000000000"), 1);
    EXPECT_EQ(run("analyse-flat list.txt --max -1"), 1);
    // --data after the command is refused for a folder that does not exist. Given before the
    // command, an existing folder is accepted.
    EXPECT_EQ(run("prices SUPPLIER.TPS --data /nonexistent"), 1);
    EXPECT_EQ(run("--data '" + dir.path().string() + "' prices SUPPLIER.TPS"), 0);
    EXPECT_EQ(sql(priceFile, "SELECT COUNT(*) FROM CAT_FILE"), "0\n");
}

TEST_F(ImportHardeningTest, SourcesThatAreNotTextListsAreRefusedAndLineEndsAreFound) {
    std::filesystem::create_directory(dir.file("folder"));
    EXPECT_EQ(run("import-flat folder --into SUPPLIER.TPS --fields 1:10 --map Code=1"), 1);
    // 200000 random bytes stand for a binary source, which both commands must refuse.
    ASSERT_EQ(runCommand("head -c 200000 /dev/urandom > '" + dir.file("random.bin") + "'"), 0);
    EXPECT_EQ(run("import-flat random.bin --into SUPPLIER.TPS --fields 1:10 --map Code=1"), 1);
    EXPECT_EQ(run("analyse-flat random.bin"), 1);
    EXPECT_EQ(sql(priceFile, "SELECT COUNT(*) FROM CAT_FILE"), "0\n");
    // A Linux list (LF) and an old Mac one (CR) read as three records each without --eol.
    ASSERT_EQ(
        runCommand("tr -d '\\r' < '" + dir.file("list.txt") + "' > '" + dir.file("lf.txt") + "'"),
        0);
    ASSERT_EQ(
        runCommand("tr -d '\\n' < '" + dir.file("list.txt") + "' > '" + dir.file("cr.txt") + "'"),
        0);
    std::string out, err;
    for (const char* file : {"lf.txt", "cr.txt"}) {
        EXPECT_EQ(run("import-flat " + std::string(file) +
                          " --into SUPPLIER.TPS --fields 1:10,11:20 --map Code=1,Desc=2",
                      &out),
                  0);
        // Only the read count is compared, because the second file replaces the three parts the
        // first one added.
        EXPECT_EQ(out.substr(0, 7), "read 3 ") << file;
    }
    EXPECT_EQ(run("analyse-flat lf.txt --fuzziness 100", &out), 0);
    // Three fields of three records, not the fields of one long record.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
    // A marker the file does not use is warned about.
    EXPECT_EQ(run("analyse-flat lf.txt --eol crlf", &out, &err), 0);
    // lf.txt has no CR, so --eol crlf draws a warning on stderr but the run still exits 0.
    EXPECT_NE(err.find("end with LF, not CR-LF"), std::string::npos) << err;
}

} // namespace
