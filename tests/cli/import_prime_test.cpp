/*
 * Checks the import-prime command against a real SQLite database read through ODBC. SetUp makes a
 * price file holding one part, P-1, and a Stock table of three rows. Each test runs the command
 * from the fixture, then checks the counts it prints and the CAT_FILE rows left behind.
 */
#include "command_test.h"

#include <gtest/gtest.h>

using testsupport::runCommand;

namespace {

// A Prime database's "Stock" table, made by the sqlite3 shell and read through the
// SQLite ODBC driver: the real ODBC path.
class ImportPrimeTest : public testsupport::CommandTest {
protected:
    // The tests refer to this database by its bare name, prime.db.
    std::string database = dir.file("prime.db");

    void SetUp() override {
        // The price file has to exist first, so that the insert below has a CAT_FILE table to
        // write to.
        ASSERT_EQ(runCommand(cli + " create '" + priceFile + "'"), 0);
        ASSERT_EQ(runCommand("sqlite3 '" + priceFile +
                             "' \"INSERT INTO CAT_FILE (CODE, LIST, SELL, COST, BIN) VALUES "
                             "('P-1', 1, 30, 1, 'B7')\""),
                  0);
        // The three rows cover three cases: P-1 matches the existing part, the second row's code
        // is only blanks, and P-2 is new and has a NULL cost.
        ASSERT_EQ(
            runCommand("sqlite3 '" + database +
                       "' \"CREATE TABLE Stock (INSCODE TEXT, INSSUPE TEXT, INSALTE TEXT, "
                       "INSOBSO TEXT, INSNARR TEXT, INSUNIT TEXT, INSGR TEXT, INSVAL1 DOUBLE, "
                       "INSVAL2 DOUBLE, INSVAL3 DOUBLE, INSVAL4 DOUBLE, INSVAL5 DOUBLE, INSVAL6 "
                       "INTEGER); INSERT INTO Stock VALUES ('P-1', ' P-2', '', 'Obsolete', "
                       "'FUEL FILTER FOR THE LARGER OUTBOARD MOTORS', 'EA', 'G1', 1250, 0, "
                       "12.5, 0, 0, 0), ('  ', '', '', '', 'NO CODE', '', '', 5, 0, 5, 0, 0, "
                       "0), ('P-2', '', '', '', 'NEW FILTER', '', '', 1000000, 0, NULL, 0, 0, "
                       "0);\""),
            0);
    }
};

TEST_F(ImportPrimeTest, PricesAreReadAsTheSupplierWroteThemThroughODBC) {
    std::string out;
    ASSERT_EQ(run("import-prime prime.db --into SUPPLIER.TPS", &out), 0);
    // Read 3 are the three Stock rows: P-1 is replaced, P-2 is added and the blank code is
    // skipped.
    EXPECT_EQ(out, "files 1 read 3 added 1 replaced 1 skipped 1\n");
    // 1250 is cents, 12.5 is dollars; the sell and bin of the existing part stay.
    EXPECT_EQ(query("SELECT DESC, LIST, COST, SELL, BIN, SUPER, STATUS FROM CAT_FILE WHERE "
                    "CODE = 'P-1'"),
              "FUEL FILTER FOR THE LARGER OUTBOARD|12.5|12.5|30.0|B7|P-2|O\n");
    // The list of 1000000 gives 10000.0, read like the 1250 above, and the NULL cost comes back as
    // 0.0.
    EXPECT_EQ(query("SELECT LIST, COST FROM CAT_FILE WHERE CODE = 'P-2'"), "10000.0|0.0\n");
}

// A database with no Stock table, a file that is not a database and a missing file each end with
// status 2, and none of them touches the one part.
TEST_F(ImportPrimeTest, ADatabaseWithoutStockOrNoDatabaseImportsNothing) {
    ASSERT_EQ(runCommand("sqlite3 '" + dir.file("other.db") + "' 'CREATE TABLE Parts (X TEXT)'"),
              0);
    std::string out;
    EXPECT_EQ(run("import-prime other.db --into SUPPLIER.TPS 2>&1", &out), 2);
    EXPECT_NE(out.find("ODBC ERROR: Error Update System DSN"), std::string::npos) << out;
    write("notes.db", "these are not the rows you are looking for\n");
    EXPECT_EQ(run("import-prime notes.db --into SUPPLIER.TPS"), 2);
    EXPECT_EQ(run("import-prime missing.db --into SUPPLIER.TPS"), 2);
    EXPECT_EQ(query("SELECT count(*), sum(LIST) FROM CAT_FILE"), "1|1.0\n");
}

} // namespace
