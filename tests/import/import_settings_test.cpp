/*
 * Checks the stored import settings and the helpers around them. These are wizard options kept in
 * an INI file, the work tables that hold an import map in a working folder, and the tax rate and
 * target path of the price file an import goes into. They also include the fixed-width reader that
 * splits a file into records and cuts fields out of them. Each test works in its own temporary
 * folder.
 */
#include "import/fixed_width/flat_reader.h"
#include "import/engine/impex_options.h"
#include "import/engine/work_tables.h"
#include "pricefile/price_file.h"
#include "pricefile/table_names.h"
#include "runtime/ini_file.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace import;

namespace {

TEST(ImpexOptions, EachWizardKeepsItsOwnSectionsAndAStoredZeroActionReadsAsIgnore) {
    testsupport::TempDir dir;
    const std::string ini = dir.file("IMPEX.INI");
    // With no INI file yet, the options read back as the defaults checked below.
    ImpexOptions defaults = readImpexOptions(ini, Wizard::Flat);
    EXPECT_FALSE(defaults.oemToAnsi);
    EXPECT_TRUE(defaults.quotedFields);
    EXPECT_EQ(defaults.dateFormat, "mm/dd/yyyy");
    EXPECT_EQ(defaults.duplicateAction, 1);
    EXPECT_EQ(defaults.duplicatesFile, "DUPES.TXT");
    ImpexOptions flat = defaults;
    flat.oemToAnsi = true;
    flat.dateFormat = "dd/mm/yyyy";
    ASSERT_TRUE(writeImpexOptions(ini, Wizard::Flat, flat));
    ImpexOptions csv = defaults;
    csv.skipFirst = true;
    csv.duplicateAction = 2;
    ASSERT_TRUE(writeImpexOptions(ini, Wizard::Csv, csv));
    // The flat wizard's choice lands in IMPORTER3 and the CSV wizard's in IMPORTER, so writing one
    // wizard's options leaves another's reading as it was.
    const runtime::IniFile file(ini);
    EXPECT_EQ(file.get("IMPORTER3", "IMPEX_OEMtoANSI"), "1");
    EXPECT_EQ(file.get("IMPASCII", "IMPEX_OEMtoANSI"), "0");
    EXPECT_EQ(file.get("IMPORTER", "Glo_skiprec"), "1");
    EXPECT_EQ(readImpexOptions(ini, Wizard::Flat).dateFormat, "dd/mm/yyyy");
    EXPECT_FALSE(readImpexOptions(ini, Wizard::Flat).skipFirst);
    EXPECT_EQ(readImpexOptions(ini, Wizard::Csv).duplicateAction, 2);
    runtime::IniFile edited(ini);
    edited.set("IMPEXCEL", "Glo_dupeaction", "0");
    ASSERT_TRUE(edited.save());
    // A stored duplicate action of 0 reads back as 3.
    EXPECT_EQ(readImpexOptions(ini, Wizard::Excel).duplicateAction, 3);
    EXPECT_EQ(dateFormats().size(), 7u);
}

TEST(WorkTables, TheMapComesBackFromTheStationsOwnTables) {
    testsupport::TempDir dir;
    const std::string workingDir = dir.path().string() + "/";
    ImportMap map;
    map.sources = {{1, "CODE", "A", 1, 10}, {2, "PRICE", "A", 11, 8}};
    map.map(2, 9);
    map.setOverride(12, "GST");
    ASSERT_TRUE(storeWorkTables(workingDir, map).ok());
    map.sources.pop_back();
    ASSERT_TRUE(storeWorkTables(workingDir, map).ok()); // rewritten, not added to
    ImportMap loaded;
    ASSERT_TRUE(loadWorkTables(workingDir, loaded).ok());
    ASSERT_EQ(loaded.sources.size(), 1u);
    EXPECT_EQ(loaded.sources[0].DESC, "CODE");
    EXPECT_EQ(loaded.destination(9).DESTFSEQ, 2);
    EXPECT_EQ(loaded.destination(12).OVERRIDE, "GST");
    // Destination 1 still reads back its name Code though the stored map never linked it.
    EXPECT_EQ(loaded.destination(1).DESC, "Code");
}

TEST(ImportTarget, TaxRateProvisionAndTheTargetName) {
    testsupport::TempDir dir;
    const std::string priceFile = dir.file("SHOP.TPS");
    {
        core::TableContext context;
        core::PriceFile file(context, priceFile);
        file.TAX.record = core::TaxRecord{"FREE", 0, 0};
        ASSERT_TRUE(file.TAX.add().ok());
    }
    // The file holds only a zero FREE rate; the call gives 10 and adds one tax record, which the
    // second call finds, leaving two records in all.
    EXPECT_EQ(provideImportTaxRate(priceFile), 10.0);
    EXPECT_EQ(provideImportTaxRate(priceFile), 10.0); // found, not added twice
    core::TableContext context;
    core::PriceFile file(context, priceFile);
    EXPECT_EQ(file.TAX.records(), 2);
    // A bare name is put in upper case with .TPS under the base folder's DATA, while a path with a
    // folder is returned as given.
    EXPECT_EQ(importTargetPath("stihl", "/srv/shop/"), "/srv/shop/DATA/STIHL.TPS");
    EXPECT_EQ(importTargetPath("/data/Parts.dat", "/srv/shop/"), "/data/Parts.dat");
}

TEST(FlatReader, MarkersLastLineLimitAndCharacterPositions) {
    testsupport::TempDir dir;
    const std::string path = dir.file("list.txt");
    // Carriage returns end the first two records; the line feed after the second is not a marker
    // for Cr, so it begins the third.
    std::ofstream(path, std::ios::binary) << "A\rB\r\nC" << std::string(6000, 'x');
    FlatReader cr(path, EndOfRecord::Cr, false);
    std::string line;
    ASSERT_TRUE(cr.next(line));
    EXPECT_EQ(line, "A");
    ASSERT_TRUE(cr.next(line));
    EXPECT_EQ(line, "B");
    ASSERT_TRUE(cr.next(line)); // the last record has no marker
    // The third record runs to the end of the file but is cut at kRecordLimit, and no further
    // record follows.
    EXPECT_EQ(line.size(), FlatReader::kRecordLimit);
    EXPECT_EQ(line.substr(0, 2), "\nC");
    EXPECT_FALSE(cr.next(line));
    EXPECT_EQ(cr.fraction(), 1.0);
    EXPECT_FALSE(FlatReader(dir.file("none.txt"), EndOfRecord::Lf, false).isOpen());
    // Start and width count characters from 1, not bytes: Crème and a blank take six, so brûlée
    // starts at 7; a start past the end gives empty text and a width past it gives the rest.
    EXPECT_EQ(fieldText("Crème brûlée 12", 7, 6), "brûlée");
    EXPECT_EQ(fieldText("short", 10, 5), "");
    EXPECT_EQ(fieldText("short", 4, 50), "rt");
}

} // namespace
