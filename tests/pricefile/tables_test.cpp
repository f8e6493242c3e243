/*
 * Covers the building blocks of a price file. These are the table layouts (record sizes, field
 * counts, key names and uniqueness), how a table name joins a file path and a table with "\\!",
 * and how option flags are read from and written to one character per position. It also covers the
 * single settings record that a price file always holds, and round trips through the CAT table for
 * decimals, long memos and duplicate keys.
 */
#include "pricefile/control_table.h"
#include "pricefile/option_flags.h"
#include "pricefile/price_file.h"
#include "pricefile/table_names.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace core;

TEST(PriceFileTables, LayoutsHaveTheirRecordSizesAndKeys) {
    EXPECT_EQ(catLayout().spec().recordSize(), 207);
    EXPECT_EQ(ctlLayout().spec().recordSize(), 766);
    EXPECT_EQ(setLayout().spec().fields.size(), 16u);
    const auto& cat = catLayout().spec();
    // keyIndex finds the key from "K_CODE" even though its qualified name spells it K_Code, and
    // the qualified name adds the table's prefix.
    EXPECT_EQ(cat.qualifiedKeyName(cat.keyIndex("K_CODE")), "CAT:K_Code");
    // This key's qualified name is its description, with no prefix.
    EXPECT_EQ(mtxLayout().spec().qualifiedKeyName(0), "Key by Low then High Value");
    EXPECT_TRUE(mtxLayout().spec().keys[0].unique);
    EXPECT_FALSE(mtxLayout().spec().keys[1].unique);
}

TEST(TableNames, PriceFileAndSystemTablesAreAddressedByFileAndTable) {
    const auto names = setPriceFileNames("/srv/DATA/SUPPLIER.TPS");
    EXPECT_EQ(names.CAT, "/srv/DATA/SUPPLIER.TPS\\!CAT_FILE");
    // A name is split at the "\\!" marker; the Windows path before it is kept whole.
    const TableName split = splitTableName("C:\\X\\SUPPLIER.TPS\\!CAT_FILE");
    EXPECT_EQ(split.file, "C:\\X\\SUPPLIER.TPS");
    EXPECT_EQ(split.table, "CAT_FILE");
    setSystemTableNames("/srv/data");
    // Each system table goes to a fixed file in that directory: CTL_FILE to CTL-FILE.TPS, PSM_FILE
    // to OEM-FILE.TPS, and SubFlatLayT to ImpFlat, which has no extension.
    EXPECT_EQ(systemTableName("CTL_FILE"), "/srv/data/CTL-FILE.TPS\\!CTL_FILE");
    EXPECT_EQ(systemTableName("PSM_FILE"), "/srv/data/OEM-FILE.TPS\\!PSM_FILE");
    EXPECT_EQ(systemTableName("SubFlatLayT"), "/srv/data/ImpFlat\\!SubFlatLayT");
}

TEST(OptionFlags, DigitsYAndAnythingElse) {
    // Positions count from 1: 'Y' reads as 1, a digit as its value, and 'N', a blank or a position
    // past the end as 0.
    std::string flags = "Y1N7 ";
    EXPECT_EQ(flagAt(flags, 1), 1);
    EXPECT_EQ(flagAt(flags, 2), 1);
    EXPECT_EQ(flagAt(flags, 3), 0);
    EXPECT_EQ(flagAt(flags, 4), 7);
    EXPECT_EQ(flagAt(flags, 5), 0);
    EXPECT_EQ(flagAt(flags, 50), 0);
    // Setting a position past the end pads the string up to exactly that length, and a padded
    // position such as 13 reads as 0.
    setFlagAt(flags, 14, '1');
    EXPECT_EQ(flags.size(), 14u);
    EXPECT_EQ(flagAt(flags, 14), 1);
    EXPECT_EQ(flagAt(flags, 13), 0);
}

TEST(PriceFileSettings, EmptySettingsGetOneDefaultRecordAndBasePriceZeroReadsAsList) {
    testsupport::TempDir dir;
    const std::string path = dir.file("SUPPLIER.TPS");
    TableContext context;
    {
        PriceFile file(context, path);
        // A new file's empty settings table gets one default record, with default column names
        // such as "Sell 1" and "Cost".
        EXPECT_EQ(file.SET.records(), 1);
        EXPECT_EQ(file.SET.record.VF1, "Sell 1");
        EXPECT_EQ(file.SET.record.VF10, "Cost");
        EXPECT_EQ(file.SET.record.BASEPRICE, 1);
        // BASEPRICE 0 is stored here but reads back as 1 once the file is opened again.
        file.SET.record.BASEPRICE = 0;
        ASSERT_TRUE(file.SET.put().ok());
    }
    PriceFile again(context, path);
    EXPECT_EQ(again.SET.records(), 1);
    EXPECT_EQ(again.SET.record.BASEPRICE, 1);
}

TEST(PriceFileTables, DecimalAndMemoFieldsRoundTrip) {
    testsupport::TempDir dir;
    TableContext context;
    PriceFile file(context, dir.file("SUPPLIER.TPS"));
    file.CAT.record.CODE = "ABC-1";
    file.CAT.record.ON_HAND = runtime::Decimal::fromDouble(12.345);
    file.CAT.record.NOTES = std::string(6000, 'n');
    ASSERT_TRUE(file.CAT.add().ok());
    file.CAT.clear();
    file.CAT.record.CODE = "ABC-1";
    ASSERT_TRUE(file.CAT.get(file.CAT.key("K_CODE")).ok());
    // 12.345 reads back as 12.35 when shown to two places.
    EXPECT_EQ(file.CAT.record.ON_HAND.toString(2), "12.35");
    // A 6000-character note comes back as 5000 characters, so the memo is cut at that length.
    EXPECT_EQ(file.CAT.record.NOTES.size(), 5000u);
    file.CAT.clear();
    file.CAT.record.CODE = "ABC-1";
    // After clear() the record is new again, so adding the same code fails on the unique key, and
    // the status names the key in its qualified form.
    const store::Status duplicate = file.CAT.add();
    EXPECT_EQ(duplicate.code, store::kDuplicateKey);
    EXPECT_EQ(duplicate.keyName, "CAT:K_Code");
}
