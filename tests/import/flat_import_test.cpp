/*
 * Runs fixed-width text imports into a price file kept in a temporary folder, along with the
 * system tables that saved maps use. The fixture writes source files, builds ten sample records,
 * reads a part back by code, and runs one import through a FlatSource with the map's sources set
 * to the same fields. The tests cover field analysis against its threshold, text encodings, parts
 * that already exist, record limits and end markers, cancelling, non-numeric prices, the end
 * message, saved maps and layouts, and a map save that fails part way.
 */
#include "import/engine/import_map_tables.h"
#include "import/engine/import_run.h"
#include "import/engine/import_summary.h"
#include "import/engine/saved_maps.h"
#include "import/fixed_width/flat_analysis.h"
#include "pricefile/price_file.h"
#include "pricefile/table_names.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

using namespace import;

namespace {

class FlatImportTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string priceFile = dir.file("SHOP.TPS");

    // System tables are placed in the temporary folder, so saved maps and layouts from one test
    // never reach another.
    FlatImportTest() { core::setSystemTableNames(dir.path().string()); }

    std::string write(const std::string& name, const std::string& bytes) {
        // Binary mode writes line endings exactly as given; the full path is returned for the
        // import.
        std::ofstream(dir.file(name), std::ios::binary) << bytes;
        return dir.file(name);
    }
    // Ten records with fields at 1, 21 and 40; the description has two words
    // in the first three records only.
    std::string tenRecords() {
        std::string text;
        for (int i = 0; i < 10; ++i) {
            char line[80];
            // The code is padded to 20 columns and the description to 19, followed by the price, 8
            // wide with two decimals, and CR-LF, so fields start at columns 1, 21 and 40. In the
            // first three records "PAD" starts at column 27.
            std::snprintf(line, sizeof line, "%-20s%-19s%-8.2f\r\n",
                          ("P" + std::to_string(i)).c_str(), i < 3 ? "BRAKE PAD" : "ROTOR",
                          10.0 + i);
            text += line;
        }
        return write("ten.txt", text);
    }
    core::CatRecord part(const std::string& code) {
        core::TableContext context;
        // A fresh context for each call reads what the import left on disk. The EXPECT names the
        // code when the part is missing.
        core::PriceFile file(context, priceFile);
        file.CAT.record.CODE = code;
        EXPECT_TRUE(file.CAT.get(file.CAT.key("K_CODE")).ok()) << code;
        return file.CAT.record;
    }
    ImportOutcome import(const std::string& path, const std::vector<SourceField>& fields,
                         ImportMap map, const ImportOptions& options,
                         EndOfRecord end = EndOfRecord::CrLf) {
        map.sources = fields;
        FlatSource source(path, end, options.oemToAnsi, fields);
        return runImport(priceFile, source, map, options, {});
    }
};

TEST_F(FlatImportTest, AnalysisFollowsTheFuzzinessThreshold) {
    const std::string path = tenRecords();
    // The arguments are the end marker, the records to read, a threshold in percent, and a flag.
    auto fields = analyseFlat(path, {EndOfRecord::CrLf, 50, 80, false});
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].STARTPOS, 1);
    EXPECT_EQ(fields[0].LENGTH, 19);
    EXPECT_EQ(fields[1].STARTPOS, 21);
    EXPECT_EQ(fields[1].LENGTH, 18);
    EXPECT_EQ(fields[2].LENGTH, 100);
    // The description comes from the first record's text.
    EXPECT_EQ(fields[1].DESC, "BRAKE PAD");
    // 100: only starts seen in every record; 0: every start seen anywhere ("PAD").
    EXPECT_EQ(analyseFlat(path, {EndOfRecord::CrLf, 50, 100, false}).size(), 3u);
    EXPECT_EQ(analyseFlat(path, {EndOfRecord::CrLf, 50, 0, false}).size(), 4u);
    // Two records read: "PAD" starts in both, so it is a field at 80 %.
    EXPECT_EQ(analyseFlat(path, {EndOfRecord::CrLf, 2, 80, false}).size(), 4u);
    // A missing file gives no fields.
    EXPECT_TRUE(analyseFlat(dir.file("missing.txt"), {}).empty());
    describeFields(fields, "X");
    EXPECT_EQ(fields[1].DESC, "(Empty Field)");
}

TEST_F(FlatImportTest, EncodingsLandAsTheSameText) {
    write("utf8.txt", "CAFÉ1   Crème brûlée\n");
    write("ansi.txt", "CAF\xC9"
                      "1   Cr\xE8me br\xFBl\xE9"
                      "e\n");
    write("oem.txt", "CAF\x90"
                     "1   Cr\x8Ame br\x96l\x82"
                     "e\n");
    // Each field is number, name, type, start and length: field 1 covers columns 1 to 8, and field
    // 2 covers 9 to 28.
    const std::vector<SourceField> fields = {{1, "", "A", 1, 8}, {2, "", "A", 9, 20}};
    ImportMap map;
    // map takes source then destination; destination 1 is the code and 2 the description.
    map.map(1, 1);
    map.map(2, 2);
    ImportOptions options;
    for (const char* name : {"utf8.txt", "ansi.txt", "oem.txt"}) {
        // Only the OEM file is converted. The UTF-8 and ANSI files both arrive as the same text
        // without the conversion.
        options.oemToAnsi = std::string(name) == "oem.txt";
        const auto outcome = import(dir.file(name), fields, map, options, EndOfRecord::Lf);
        ASSERT_TRUE(outcome.status.ok()) << name;
        // All three imports write the same part, CAFÉ1, and each must leave the same description.
        EXPECT_EQ(part("CAFÉ1").DESC, "Crème brûlée") << name;
    }
}

TEST_F(FlatImportTest, ExistingPartsKeepTheirOwnDataAndMaximumAndEndMarkerHold) {
    {
        core::TableContext context;
        core::PriceFile file(context, priceFile);
        file.CAT.record.CODE = "P1";
        // P1 exists beforehand with a bin and notes that the map does not fill.
        file.CAT.record.BIN = "A31";
        file.CAT.record.NOTES = "ask for Jo";
        ASSERT_TRUE(file.CAT.add().ok());
    }
    const std::string path = tenRecords();
    const std::vector<SourceField> fields = {
        {1, "", "A", 1, 19}, {2, "", "A", 21, 18}, {3, "", "A", 40, 100}};
    ImportMap map;
    map.map(1, 1);
    map.map(2, 2);
    // Field 3, the price at column 40, goes to destination 9, List.
    map.map(3, 9);
    ImportOptions options;
    // With a limit of 4, only P0 to P3 are read. P1 exists, so the counts are 3 added and 1
    // replaced, and its List is 10.0 plus 1, which is 11.
    options.maxRecords = 4;
    auto outcome = import(path, fields, map, options);
    EXPECT_EQ(outcome.counts.read, 4);
    EXPECT_EQ(outcome.counts.added, 3);
    EXPECT_EQ(outcome.counts.replaced, 1);
    EXPECT_EQ(part("P1").BIN, "A31");
    EXPECT_EQ(part("P1").NOTES, "ask for Jo");
    EXPECT_EQ(part("P1").LIST, 11);
    options.maxRecords = 0;
    // With keepUnmapped off, a replaced part loses the fields the map does not fill. The four
    // parts from the previous run are replaced, and six more are added.
    options.keepUnmapped = false;
    outcome = import(path, fields, map, options);
    EXPECT_EQ(outcome.counts.read, 10);
    EXPECT_EQ(outcome.counts.replaced, 4);
    EXPECT_TRUE(part("P1").BIN.empty());
    EXPECT_TRUE(part("P1").NOTES.empty());
    // With line feed as the marker the CR-LF file is one record per line still,
    // the carriage return staying inside the last field.
    outcome = import(path, fields, map, options, EndOfRecord::Cr);
    EXPECT_EQ(outcome.counts.read, 11); // the last "record" is the final line feed alone
}

TEST_F(FlatImportTest, CancelKeepsWhatWasWritten) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "C" + std::to_string(i) + "\n";
    const std::string path = write("many.txt", text);
    ImportMap map;
    map.sources = {{1, "", "A", 1, 10}};
    map.map(1, 1);
    FlatSource source(path, EndOfRecord::Lf, false, map.sources);
    // The callback returns false once 2000 records have been processed, which cancels the import;
    // the records written up to that point stay.
    const auto outcome = runImport(priceFile, source, map, {},
                                   [](const ImportProgress& p) { return p.processed < 2000; });
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.counts.read, 2000);
    core::TableContext context;
    core::PriceFile file(context, priceFile);
    EXPECT_EQ(file.CAT.records(), 2000);
}

// Texts mapped onto prices that are no numbers are read as 0 and told at the end,
// with the record of the first; a text mapped elsewhere is never counted.
TEST_F(FlatImportTest, PricesThatAreNoNumbersAreCountedAndTold) {
    const std::string path =
        write("prices.txt", "NN-1 12.50\r\nNN-2 N/A  \r\nNN-3      \r\nNN-4 POA  \r\n");
    ImportMap map;
    const std::vector<SourceField> fields = {{1, "", "A", 1, 4}, {2, "", "B", 6, 5}};
    map.map(1, 1);
    map.map(2, 9); // List
    const ImportOutcome outcome = import(path, fields, map, {});
    ASSERT_TRUE(outcome.status.ok());
    ASSERT_EQ(outcome.warnings.size(), 1u);
    EXPECT_EQ(outcome.warnings[0],
              "2 values mapped onto prices are not numbers and were read as 0 (the first is in "
              "record 2)");
    EXPECT_EQ(part("NN-4").LIST, 0);
    EXPECT_EQ(part("NN-1").LIST, 12.5);

    ImportMap textOnly;
    textOnly.map(1, 1);
    textOnly.map(2, 2); // Desc
    // The same texts mapped onto the description give no warning.
    EXPECT_TRUE(import(path, fields, textOnly, {}).warnings.empty());
}

TEST_F(FlatImportTest, TheEndMessageSaysWhatTheFileHoldsAndWhatWentWrong) {
    ImportOutcome outcome;
    // The counts run in the order read, added, replaced and skipped, the order the text shows them
    // in.
    outcome.counts = {4, 3, 1, 0};
    EXPECT_EQ(importEndMessage(outcome).title, "Import Completed");
    EXPECT_EQ(importEndMessage(outcome).text, "read 4 added 3 replaced 1 skipped 0");
    EXPECT_EQ(importEndMessage(outcome).icon, runtime::Icon::Information);
    outcome.warnings = {"first thing", "second thing"};
    EXPECT_EQ(importEndMessage(outcome).text, "read 4 added 3 replaced 1 skipped 0\n"
                                              "warning: first thing\nwarning: second thing");
    EXPECT_EQ(importEndMessage(outcome).icon, runtime::Icon::Warning);
    outcome.cancelled = true;
    EXPECT_EQ(importEndMessage(outcome).title, "Import Cancelled");
    // A failed status puts "Error: " and its text before a blank line, then the counts and
    // warnings.
    outcome.status = {store::kFileSystemError, "disk full", {}};
    const runtime::Message failed = importEndMessage(outcome);
    EXPECT_EQ(failed.title, "Import Error");
    EXPECT_EQ(failed.text, "Error: disk full\n\nread 4 added 3 replaced 1 skipped 0\n"
                           "warning: first thing\nwarning: second thing");
}

TEST_F(FlatImportTest, SavedMapsAndLayoutsComeBack) {
    ImportMap map;
    map.sources = {{1, "CODE", "A", 1, 10}, {2, "DESC", "A", 11, 20}, {3, "PRICE", "A", 31, 8}};
    map.map(1, 1);
    map.map(3, 9);
    map.setOverride(12, "GST");
    store::Status status;
    const int first = saveImportMap(map, {"SHOP.TPS", "LIST.TXT", "ASCII", "Weekly"}, {}, status);
    ASSERT_EQ(first, 1) << status.text;
    EXPECT_EQ(saveImportMap(map, {"SHOP.TPS", "LIST.TXT", "ASCII", "Again"}, {}, status), 2);
    ImportMap loaded;
    // The loaded file has sources 1 and 2 only, so source 3's mapping onto destination 9 is
    // dropped and reported through the callback.
    loaded.sources = {{1, "CODE", "A", 1, 10}, {2, "DESC", "A", 11, 20}};
    std::vector<int> missing;
    ASSERT_TRUE(loadImportMap(first, loaded, [&](int n) { missing.push_back(n); }).ok());
    EXPECT_EQ(loaded.destination(1).DESTFSEQ, 1);
    EXPECT_EQ(loaded.destination(1).DESTFDESC, "CODE");
    EXPECT_EQ(loaded.destination(9).DESTFSEQ, 0); // source 3 is not in this file
    EXPECT_EQ(missing, std::vector<int>{3});
    EXPECT_EQ(loaded.destination(12).OVERRIDE, "GST");
    // An unknown map number gives kRecordNotFound.
    EXPECT_EQ(loadImportMap(99, loaded, {}).code, store::kRecordNotFound);

    const int layout =
        saveFlatLayout(map.sources, {"CAT_FILE", "/X/LIST.TXT", "", "Supplier"}, {}, status);
    ASSERT_EQ(layout, 1);
    std::vector<SourceField> fields = {{9, "by hand", "A", 1, 1}};
    // Loading replaces the fields already present; it does not add to them.
    ASSERT_TRUE(loadFlatLayout(layout, fields).ok());
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[2].STARTPOS, 31);
    EXPECT_EQ(fields[2].LENGTH, 8);
}

TEST_F(FlatImportTest, OemConvertsTextFieldsAndOverridesButNotTheNotes) {
    // "e acute" is 0x82 in code page 437 and 0xE9 in Windows-1252: the description
    // comes from a DOS program, the notes were typed in Windows.
    const std::string path = write("oem.txt", "P1   CAF\x82"
                                              "CAF\xE9\r\n");
    const std::vector<SourceField> fields = {
        {1, "", "A", 1, 5}, {2, "", "A", 6, 4}, {3, "", "A", 10, 4}};
    ImportMap map;
    map.sources = fields;
    map.map(1, 1);
    map.map(2, 2);
    // Destination 23 is the notes, which the OEM conversion leaves as they are.
    map.map(3, 23);
    // Destination 21, the bin, gets the override, and the BIN check shows that overrides are
    // converted too.
    map.setOverride(21, "B\xC3\xA9"); // typed as "Bé"; its byte 0xE9 is a theta in 437
    ImportOptions options;
    options.oemToAnsi = true;
    ASSERT_TRUE(import(path, fields, map, options).status.ok());
    const core::CatRecord imported = part("P1");
    EXPECT_EQ(imported.DESC, "CAF\xC3\xA9");
    EXPECT_EQ(imported.NOTES, "CAF\xC3\xA9");
    EXPECT_EQ(imported.BIN, "B\xCE\x98");
}

TEST_F(FlatImportTest, ASavedMapIsAllOrNothing) {
    ImportMap map;
    map.sources = {{1, "CODE", "A", 1, 10}};
    map.map(1, 1);
    store::Status status;
    ASSERT_EQ(saveImportMap(map, {"SHOP.TPS", "LIST.TXT", "ASCII", "First"}, {}, status), 1);
    // The sqlite3 shell makes every further row fail, as a full disk would.
    const std::string command = "sqlite3 " + dir.file("ImpLayt") +
                                " \"CREATE TRIGGER refuse BEFORE INSERT ON SubImpLayT BEGIN "
                                "SELECT RAISE(ABORT, 'disk full'); END;\"";
    // This step needs the sqlite3 shell on the path; any other exit status stops the test.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(saveImportMap(map, {"SHOP.TPS", "LIST.TXT", "ASCII", "Second"}, {}, status), 0);
    EXPECT_FALSE(status.ok());
    core::TableContext context;
    core::OpenedTable<ImplRecord> headers(context, core::systemTableName("ImpLayT"), implLayout());
    // Only the first map's header remains, so the failed save left no header behind.
    EXPECT_EQ(headers.records(), 1); // no header without its rows
}

} // namespace
