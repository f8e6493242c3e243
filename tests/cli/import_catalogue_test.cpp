/*
 * Drives import-quilex and import-partbook end to end. makeCatalogue writes an empty catalogue
 * with the WRITE_CATALOGUE tool and fills it through the sqlite3 shell; the import then runs
 * against the DATA folder, and query reads back the resulting price file. The checks cover which
 * fields are copied or cut, which discount, tax and markup codes come along, what an overwrite
 * keeps, where the price file lands, and that refusals leave everything as it was. The last test
 * calls import::CatalogueBuild directly, in the order openCatalogue, claimTarget, run, to cancel
 * from the progress callback and to meet a target already held open.
 */
#include "command_test.h"
#include "import/suppliers/catalogue_build.h"
#include "pricefile/app_paths.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using testsupport::runCommand;

namespace {

namespace fs = std::filesystem;

// The SQL of the section `heading` of docs/storage.md, as the document gives it.
std::string documentedSql(const std::string& heading) {
    // Reads the whole document, finds the line "### heading", then the first sql fence after it,
    // and returns the text up to the closing fence; 7 is the length of the opening fence line. If
    // the heading is absent, a find starting from npos also yields npos, so an empty string comes
    // back and the caller's check for CREATE TABLE fails with the heading named.
    std::stringstream doc;
    doc << std::ifstream(std::string(PRICEDEX_SOURCE_DIR) + "/docs/storage.md").rdbuf();
    const std::string text = doc.str();
    const std::size_t section = text.find("\n### " + heading + "\n");
    const std::size_t start = text.find("```sql\n", section);
    if (section == std::string::npos || start == std::string::npos) return {};
    const std::size_t from = start + 7;
    return text.substr(from, text.find("```", from) - from);
}

// Catalogues of other programs made with their tables empty by write-catalogue and
// filled by the sqlite3 shell; imported into the data folder DATA.
class ImportCatalogueTest : public testsupport::CommandTest {
protected:
    // DATA receives the price files. The quilex folder keeps catalogues apart from it, so a
    // catalogue there can never be its own target.
    void SetUp() override {
        fs::create_directories(dir.file("DATA"));
        fs::create_directories(dir.file("quilex"));
    }
    // The shell gets rows inside double quotes, so the SQL may use single-quoted strings but no
    // double quotes.
    void makeCatalogue(const std::string& kind, const std::string& file, const std::string& rows) {
        ASSERT_EQ(
            runCommand(std::string(WRITE_CATALOGUE) + " " + kind + " '" + dir.file(file) + "'"), 0);
        ASSERT_EQ(runCommand("sqlite3 '" + dir.file(file) + "' \"" + rows + "\""), 0);
    }
    // Every import names DATA as the data folder. out, when given, captures stdout.
    int import(const std::string& args, std::string* out = nullptr) {
        return run("--data DATA " + args, out);
    }
};

TEST_F(ImportCatalogueTest, AQuilexCatalogueBecomesAPriceFileOfItsNameWithItsCodesOnce) {
    makeCatalogue("quilex", "quilex/STOCK.TPS",
                  "INSERT INTO QLXCT_FILE (CODE, DESC_S, DESC_ALL, LIST, SELL, COST, DIS_CODE, "
                  "TAX_CODE, MARKUP, SUPER, STATUS, MIN_ORDR, CLASS, BARCODE, NOTES) VALUES "
                  "('Q-2', 'OIL FILTER', 'SUITS 4 STROKE', 12.5, 15, 8, 'ABX', 'G12', 'M', "
                  "'Q-3', 'A', 2, 'FILT', '9312345', 'Fits most'), "
                  "('Q-1', 'GASKET', '', 1, 2, 0.5, 'AB', 'G', '', '', '', 0, '', '', ''), "
                  "('', 'NO CODE', '', 1, 1, 1, 'CD', '', '', '', '', 0, '', '', ''); "
                  "INSERT INTO QLXDIS_FILE (CODE, TAX_VALUE, DISC_VALUE, DISC_SPCL, MARKUP) "
                  "VALUES ('AB', 10, 25, 30, 0), ('*', 0, 0, 0, 40);");
    std::string out;
    ASSERT_EQ(import("import-quilex quilex/STOCK.TPS", &out), 0);
    // Three rows are read and the one with a blank code is skipped. One code each is added for
    // discount, tax and markup.
    EXPECT_EQ(out, "read 3 added 2 replaced 0 skipped 1\ncodes discount 1 tax 1 markup 1\n");
    const std::string stock = "DATA/STOCK.TPS";
    // The expected rows show the mapping. DESC_S is padded to 15 characters and DESC_ALL is joined
    // on, so OIL FILTER gets five blanks before SUITS 4 STROKE, while Q-1, with no DESC_ALL, keeps
    // GASKET alone. Discount and tax codes are cut to two characters: ABX becomes AB and G12
    // becomes G1.
    EXPECT_EQ(query(stock, "SELECT CODE, DESC, LIST, SELL, COST, DISC_CODE, TAX_CODE, "
                           "MARKUP_CODE, SUPER, MIN_ORDER, CLASS_CODE, BARCODE, NOTES FROM "
                           "CAT_FILE ORDER BY CODE"),
              "Q-1|GASKET|1.0|2.0|0.5|AB|G|||0|||\n"
              "Q-2|OIL FILTER     SUITS 4 STROKE|12.5|15.0|8.0|AB|G1|M|Q-3|2|FILT|9312345|Fits "
              "most\n");
    // Two parts with discount code AB add one code AB; Quilex keeps its tax rate there.
    EXPECT_EQ(query(stock, "SELECT CODE, RATE, OTHERRATE FROM DIS_FILE"), "AB|25.0|30.0\n");
    EXPECT_EQ(query(stock, "SELECT CODE, RATE FROM TAX_FILE"), "AB|10.0\n");
    // MKU_FILE holds only the * row with its MARKUP of 40, even though Q-2 names markup M.
    EXPECT_EQ(query(stock, "SELECT CODE, RATE FROM MKU_FILE"), "*|40.0\n");
    // The bulk import leaves three indexes on CAT_FILE whose names start with CAT_FILE_K_.
    EXPECT_EQ(query(stock, "SELECT count(*) FROM sqlite_master WHERE name LIKE 'CAT_FILE_K_%'"),
              "3\n");
    // The parts are numbered in code order, as they were added.
    EXPECT_EQ(query(stock, "SELECT group_concat(CODE || '@' || _pos) FROM CAT_FILE"),
              "Q-1@1,Q-2@2\n");

    // A second import asks first; told to overwrite, it replaces the parts and keeps the codes
    // the dealer set since.
    ASSERT_EQ(runCommand("sqlite3 '" + dir.file(stock) +
                         "' \"UPDATE DIS_FILE SET RATE = 5; INSERT INTO CAT_FILE (CODE) VALUES "
                         "('MINE'); UPDATE CAT_FILE SET LIST = 3 WHERE CODE = 'Q-1'\""),
              0);
    // The position and revision upkeep for other tools is back after the bulk append.
    EXPECT_EQ(query(stock, "SELECT group_concat(CODE || '@' || _pos || '/' || _rev) FROM CAT_FILE"),
              "MINE@3/1,Q-1@1/1,Q-2@2/0\n");
    // Without --overwrite the existing price file is refused with exit 1, and its three parts
    // stay.
    EXPECT_EQ(import("import-quilex quilex/STOCK.TPS"), 1);
    EXPECT_EQ(query(stock, "SELECT count(*) FROM CAT_FILE"), "3\n");
    out.clear();
    ASSERT_EQ(import("import-quilex quilex/STOCK.TPS --overwrite", &out), 0);
    // The overwrite rebuilds the parts from the catalogue, so MINE is gone. AB already exists and
    // keeps its rate of 5, so no codes are added.
    EXPECT_EQ(out, "read 3 added 2 replaced 0 skipped 1\ncodes discount 0 tax 0 markup 0\n");
    EXPECT_EQ(query(stock, "SELECT group_concat(CODE) FROM (SELECT CODE FROM CAT_FILE ORDER BY 1)"),
              "Q-1,Q-2\n");
    EXPECT_EQ(query(stock, "SELECT CODE, RATE FROM DIS_FILE"), "AB|5.0\n");
    // After a finished import, no .part file remains beside the price file.
    EXPECT_FALSE(fs::exists(dir.file(stock + ".part")));
}

TEST_F(ImportCatalogueTest, APartbookFileBringsItsOwnCodeTables) {
    // A partbook catalogue with one part whose notes are 6000 characters long, built by SQLite's
    // printf. Its codes are three characters, and the discount table's * row carries a markup.
    makeCatalogue("partbook", "PBOOK.TPS",
                  "INSERT INTO CAT_FILE (CODE, DESC, LIST, SELL, COST, DIS_CODE, TAX_CODE, "
                  "MARKUP, BIN, ONHAND, NOTES) VALUES ('P-1', 'PISTON', 100, 120, 60, 'XYZ', "
                  "'T1Q', 'M2', 'A-4', 300, printf('%.*c', 6000, 'n')); INSERT INTO DIS_FILE "
                  "(CODE, RATE, OTHERRATE, MARKUP) VALUES ('XY', 12, 14, 0), ('*', 0, 0, 35); "
                  "INSERT INTO TAX_FILE (CODE, RATE) VALUES ('T1', 10);");
    // The target already exists with its own ZZ discount and a * markup of 20, which is why
    // --overwrite is needed below.
    ASSERT_EQ(run("create DATA/PBOOK.TPS"), 0);
    ASSERT_EQ(runCommand("sqlite3 '" + dir.file("DATA/PBOOK.TPS") +
                         "' \"INSERT INTO DIS_FILE (CODE, RATE) VALUES ('ZZ', 1); INSERT INTO "
                         "MKU_FILE (CODE, RATE) VALUES ('*', 20)\""),
              0);
    std::string out;
    ASSERT_EQ(import("import-partbook PBOOK.TPS --overwrite", &out), 0);
    EXPECT_EQ(out, "read 1 added 1 replaced 0 skipped 0\ncodes discount 1 tax 1 markup 0\n");
    const std::string file = "DATA/PBOOK.TPS";
    // Here codes keep all three characters, ON_HAND is 0 despite ONHAND 300, and the notes are cut
    // from 6000 to 5000 characters.
    EXPECT_EQ(query(file, "SELECT DISC_CODE, TAX_CODE, MARKUP_CODE, BIN, ON_HAND, length(NOTES) "
                          "FROM CAT_FILE"),
              "XYZ|T1Q|M2|A-4|0|5000\n");
    // The discount table now holds only the catalogue's XY, and the target's ZZ is gone. The
    // catalogue's * row is not among the discounts, and the markup table keeps the target's * at
    // 20, hence markup 0 in the summary.
    EXPECT_EQ(query(file, "SELECT CODE, RATE, OTHERRATE FROM DIS_FILE"), "XY|12.0|14.0\n");
    EXPECT_EQ(query(file, "SELECT CODE, RATE FROM TAX_FILE"), "T1|10.0\n");
    EXPECT_EQ(query(file, "SELECT CODE, RATE FROM MKU_FILE"), "*|20.0\n");
}

// Started at a station whose data path is elsewhere, the price file goes where the
// window puts it: the DATA folder of the working directory.
TEST_F(ImportCatalogueTest, ThePriceFileGoesToTheWorkingFoldersDataAsTheWindowPutsIt) {
    makeCatalogue("quilex", "quilex/STOCK.TPS", "INSERT INTO QLXCT_FILE (CODE) VALUES ('W-1')");
    fs::create_directories(dir.file("station"));
    // The station's ini names the shared DATA folder as its data path, yet the price file must go
    // under the station's own working folder.
    write("station/pricedex.ini", "[DATA]\nDATAPATH=" + dir.file("DATA") + "\n");
    std::string out;
    ASSERT_EQ(runCommand("cd '" + dir.file("station") + "' && " + cli +
                             " import-quilex ../quilex/STOCK.TPS 2>&1",
                         &out),
              0);
    const std::string target = dir.file("station/DATA/STOCK.TPS");
    // 2>&1 captures both streams, so the full target path may be reported on either.
    EXPECT_NE(out.find("price file " + target + "\n"), std::string::npos) << out;
    EXPECT_EQ(query("station/DATA/STOCK.TPS", "SELECT CODE FROM CAT_FILE"), "W-1\n");
    EXPECT_FALSE(fs::exists(dir.file("DATA/STOCK.TPS")));
    EXPECT_FALSE(fs::exists(dir.file("station/STOCK.TPS")));
    // The one rule both follow.
    core::setAppPaths({dir.file("station/"), "", "", dir.file("DATA/")});
    // catalogueTarget is given paths whose first entry is the station and whose last is the shared
    // DATA. It must return the same path the command reported.
    EXPECT_EQ(import::catalogueTarget("../quilex/STOCK.TPS"), target);
}

// The codes of the new price file are those of the parts it holds: a row left out for
// its blank or repeated code brings none of its own.
TEST_F(ImportCatalogueTest, RowsLeftOutBringNoCodes) {
    // Four rows: S-1 twice, one empty code and one of blanks only. The three rows left out name
    // discount codes RP, BL and SP, which each have a row in QLXDIS_FILE that must not be brought
    // along.
    makeCatalogue("quilex", "quilex/SKIPS.TPS",
                  "INSERT INTO QLXCT_FILE (CODE, DIS_CODE, TAX_CODE) VALUES "
                  "('S-1', 'AB', 'T1'), ('S-1', 'RP', 'T2'), ('', 'BL', 'T3'), "
                  "('   ', 'SP', 'T4'); INSERT INTO QLXDIS_FILE (CODE, TAX_VALUE) VALUES "
                  "('AB', 10), ('RP', 20), ('BL', 30), ('SP', 40);");
    std::string out;
    ASSERT_EQ(import("import-quilex quilex/SKIPS.TPS", &out), 0);
    // Only the first S-1 is kept. Only AB reaches both the discount and the tax table, since here
    // the tax rate comes from the discount row.
    EXPECT_EQ(out, "read 4 added 1 replaced 0 skipped 3\ncodes discount 1 tax 1 markup 0\n");
    EXPECT_EQ(query("DATA/SKIPS.TPS", "SELECT CODE, DISC_CODE FROM CAT_FILE"), "S-1|AB\n");
    EXPECT_EQ(query("DATA/SKIPS.TPS", "SELECT group_concat(CODE) FROM DIS_FILE"), "AB\n");
    EXPECT_EQ(query("DATA/SKIPS.TPS", "SELECT group_concat(CODE) FROM TAX_FILE"), "AB\n");

    // A Partbook code is unique as written, and repeated once its trailing blank goes.
    makeCatalogue("partbook", "PSKIPS.TPS",
                  "INSERT INTO CAT_FILE (CODE, DIS_CODE, TAX_CODE) VALUES ('P-1', 'XY', 'T1'), "
                  "('P-1 ', 'RP', 'T2'), ('', 'BL', 'T3'), ('  ', 'SP', 'T4'); "
                  "INSERT INTO DIS_FILE (CODE, RATE) VALUES ('XY', 1), ('RP', 2), ('BL', 3); "
                  "INSERT INTO TAX_FILE (CODE, RATE) VALUES ('T1', 1), ('T2', 2), ('T3', 3);");
    out.clear();
    // 'P-1 ' differs from 'P-1' as written but repeats it once trimmed, so it is skipped along
    // with the empty and blank codes. RP, BL, T2 and T3 therefore stay out.
    ASSERT_EQ(import("import-partbook PSKIPS.TPS", &out), 0);
    EXPECT_EQ(out, "read 4 added 1 replaced 0 skipped 3\ncodes discount 1 tax 1 markup 0\n");
    EXPECT_EQ(query("DATA/PSKIPS.TPS", "SELECT CODE, DISC_CODE, TAX_CODE FROM CAT_FILE"),
              "P-1|XY|T1\n");
    EXPECT_EQ(query("DATA/PSKIPS.TPS", "SELECT group_concat(CODE) FROM DIS_FILE"), "XY\n");
    EXPECT_EQ(query("DATA/PSKIPS.TPS", "SELECT group_concat(CODE) FROM TAX_FILE"), "T1\n");
}

// Another program's catalogue written by the sqlite3 shell from the document alone is
// one the imports accept.
TEST_F(ImportCatalogueTest, CataloguesWrittenFromTheDocumentedSqlAreImported) {
    // Writes the documented schema followed by the rows into a .sql file and feeds it to sqlite3
    // with -bail, which stops at the first failing statement. Any error in the documented SQL
    // therefore fails the assert.
    const auto fromDocument = [&](const std::string& heading, const std::string& file,
                                  const std::string& rows) {
        const std::string schema = documentedSql(heading);
        ASSERT_NE(schema.find("CREATE TABLE"), std::string::npos) << heading;
        write(file + ".sql", schema + rows + "\n");
        ASSERT_EQ(runCommand("sqlite3 -bail '" + dir.file(file) + "' < '" +
                             dir.file(file + ".sql") + "'"),
                  0);
    };
    fromDocument("Schema of a Quilex catalogue", "quilex/SHELL.TPS",
                 "INSERT INTO QLXCT_FILE (CODE, DESC_S, DESC_ALL, SELL, DIS_CODE) VALUES "
                 "('D-1', 'DOCUMENTED', 'PART', 9.5, 'AB');"
                 "INSERT INTO QLXDIS_FILE (CODE, TAX_VALUE, DISC_VALUE) VALUES ('AB', 10, 5);");
    std::string out;
    // 2>&1 puts any error message into out, which is printed if the import fails.
    ASSERT_EQ(import("import-quilex quilex/SHELL.TPS 2>&1", &out), 0) << out;
    EXPECT_EQ(query("DATA/SHELL.TPS", "SELECT CODE, DESC, SELL, DISC_CODE FROM CAT_FILE"),
              "D-1|DOCUMENTED     PART|9.5|AB\n");
    // The discount table takes the DISC_VALUE of 5 as its RATE.
    EXPECT_EQ(query("DATA/SHELL.TPS", "SELECT CODE, RATE FROM DIS_FILE"), "AB|5.0\n");

    fromDocument("Schema of an OMC Partbook file", "PSHELL.TPS",
                 "INSERT INTO CAT_FILE (CODE, DESC, LIST, TAX_CODE, ONHAND) VALUES "
                 "('D-2', 'FROM THE DOCUMENT', 20, 'T1', 150);"
                 "INSERT INTO TAX_FILE (CODE, RATE) VALUES ('T1', 15);");
    out.clear();
    ASSERT_EQ(import("import-partbook PSHELL.TPS 2>&1", &out), 0) << out;
    EXPECT_EQ(query("DATA/PSHELL.TPS", "SELECT CODE, DESC, LIST, TAX_CODE FROM CAT_FILE"),
              "D-2|FROM THE DOCUMENT|20.0|T1\n");
    EXPECT_EQ(query("DATA/PSHELL.TPS", "SELECT CODE, RATE FROM TAX_FILE"), "T1|15.0\n");
}

TEST_F(ImportCatalogueTest, AForeignMissingOrSelfTargetingCatalogueChangesNothing) {
    // A price file made by create sits in the working folder and is then offered to both imports
    // as if it were a catalogue.
    ASSERT_EQ(run("create SUPPLIER.TPS"), 0);
    std::string out;
    // Exit 2 means the file could not be opened as the requested catalogue kind; the message names
    // the file.
    EXPECT_EQ(import("import-quilex SUPPLIER.TPS 2>&1", &out), 2);
    EXPECT_NE(out.find("SUPPLIER.TPS - File Not Found  Errorcode - 2"), std::string::npos) << out;
    EXPECT_EQ(import("import-partbook SUPPLIER.TPS"), 2); // a price file is no Partbook file
    write("quilex/TEXT.TPS", "a letter, not a catalogue\n");
    EXPECT_EQ(import("import-quilex quilex/TEXT.TPS"), 2);
    EXPECT_EQ(import("import-quilex quilex/MISSING.TPS"), 2);
    // A catalogue inside DATA would become its own price file. Even with --overwrite it is
    // refused, and it keeps its one row.
    makeCatalogue("quilex", "DATA/SELF.TPS", "INSERT INTO QLXCT_FILE (CODE) VALUES ('S-1')");
    EXPECT_EQ(import("import-quilex DATA/SELF.TPS --overwrite"), 2);
    EXPECT_EQ(query("DATA/SELF.TPS", "SELECT count(*) FROM QLXCT_FILE"), "1\n");
    // SELECT 1 inserts nothing, so this is a valid, empty catalogue named CTL-FILE.TPS, and it is
    // refused too.
    makeCatalogue("quilex", "quilex/CTL-FILE.TPS", "SELECT 1");
    EXPECT_EQ(import("import-quilex quilex/CTL-FILE.TPS"), 2);
    // None of the refused imports created anything in DATA.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("DATA")), {}), 1); // SELF.TPS
}

TEST_F(ImportCatalogueTest, ACancelOrABusyPriceFileLeavesThePriceFileAsItWas) {
    // 2500 parts, so that run reports progress at least twice before it could finish.
    makeCatalogue("quilex", "quilex/BIG.TPS",
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                  "2500) INSERT INTO QLXCT_FILE (CODE, DESC_S) SELECT printf('B%05d', i), "
                  "'PART' FROM n;");
    const std::string target = dir.file("DATA/BIG.TPS");
    ASSERT_EQ(run("create DATA/BIG.TPS"), 0);
    ASSERT_EQ(runCommand("sqlite3 '" + target + "' \"INSERT INTO CAT_FILE (CODE) VALUES ('OLD')\""),
              0);
    {
        import::CatalogueBuild build(import::CatalogueKind::Quilex, dir.file("quilex/BIG.TPS"),
                                     target);
        ASSERT_EQ(build.openCatalogue(), "");
        ASSERT_EQ(build.claimTarget(), "");
        int reports = 0;
        // The callback returns true on the first report (++reports gives 1 < 2) and false on the
        // second (2 < 2), which cancels the run.
        const auto outcome = build.run([&](const import::CatalogueStep&) { return ++reports < 2; });
        EXPECT_EQ(outcome.end, import::CatalogueOutcome::End::Cancelled);
    }
    // After the cancel, the existing price file still holds only OLD, and no .part file is left.
    EXPECT_EQ(query("DATA/BIG.TPS", "SELECT group_concat(CODE) FROM CAT_FILE"), "OLD\n");
    EXPECT_FALSE(fs::exists(target + ".part"));

    std::shared_ptr<store::DataFile> otherStation;
    // An exclusive handle is held open, as another station would hold it, so claimTarget returns
    // the exclusive-access message instead of an empty string.
    ASSERT_TRUE(store::DataFile::open(target, store::OpenMode::Exclusive, otherStation).ok());
    import::CatalogueBuild build(import::CatalogueKind::Quilex, dir.file("quilex/BIG.TPS"), target);
    ASSERT_EQ(build.openCatalogue(), "");
    EXPECT_EQ(build.claimTarget(), "Exclusive Access to BIG.TPS is Required \r"
                                   "Please Ensure That All other Users Exist Pricedex");
}

} // namespace
