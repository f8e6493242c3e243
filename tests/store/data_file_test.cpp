#include "support/temp_dir.h"
#include "test_tables.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace testsupport;

namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DataFile, MissingFileIsReportedAndNotCreated) {
    TempDir dir;
    std::shared_ptr<store::DataFile> file;
    EXPECT_EQ(store::DataFile::open(dir.file("NONE.TPS"), store::OpenMode::Shared, file).code,
              store::kFileNotFound);
    EXPECT_FALSE(std::filesystem::exists(dir.file("NONE.TPS")));
}

TEST(DataFile, NotADataFileEmptyOrTruncatedIsReportedAndLeftAlone) {
    TempDir dir;
    const std::string text = dir.file("TEXT.TPS");
    std::ofstream(text) << "PART001  Widget  12.50\n";
    const std::string empty = dir.file("EMPTY.TPS");
    std::ofstream{empty};
    const std::string truncated = dir.file("CUT.TPS");
    {
        auto file = createItemFile(truncated);
        store::Table table(file, itemSpec());
        ASSERT_TRUE(file->begin().ok());
        for (int i = 0; i < 2000; ++i)
            ASSERT_TRUE(addItem(table, "C" + std::to_string(i), "name", i).ok());
        ASSERT_TRUE(file->commit().ok());
    }
    std::filesystem::resize_file(truncated, std::filesystem::file_size(truncated) / 2);
    for (const auto& path : {text, empty, truncated}) {
        const std::string before = contents(path);
        std::shared_ptr<store::DataFile> file;
        EXPECT_EQ(store::DataFile::open(path, store::OpenMode::Shared, file).code,
                  store::kInvalidDataFile)
            << path;
        EXPECT_EQ(contents(path), before);
    }
}

TEST(DataFile, TableStatesForMissingChangedAndKeylessTables) {
    TempDir dir;
    auto file = createItemFile(dir.file("ITEMS.TPS"));
    store::TableSpec other = itemSpec();
    other.name = "OTHER_FILE";
    EXPECT_EQ(file->checkTable(other).code, store::kFileNotFound);
    store::TableSpec wider = itemSpec();
    wider.fields[kName].width = 30;
    EXPECT_EQ(file->checkTable(wider).code, store::kLayoutDiffers);
    EXPECT_TRUE(file->checkTable(itemSpec()).ok());
    EXPECT_EQ(file->tableNames(), std::vector<std::string>{"ITEM_FILE"});
}

// An import makes millions of allocations: SQLite's count of them, kept under a lock
// of the whole process, is off (it reads 0).
TEST(DataFile, SqliteKeepsNoCountOfItsAllocations) {
    TempDir dir;
    auto file = createItemFile(dir.file("ITEMS.TPS"));
    store::Table table(file, itemSpec());
    ASSERT_TRUE(file->begin().ok());
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(addItem(table, "C" + std::to_string(i), "name", i).ok());
    ASSERT_TRUE(file->commit().ok());
    sqlite3_int64 used = -1, highest = -1;
    ASSERT_EQ(sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &highest, 0), SQLITE_OK);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(highest, 0);
}

TEST(DataFile, ExclusiveOpenKeepsOtherStationsOut) {
    TempDir dir;
    const std::string path = dir.file("ITEMS.TPS");
    createItemFile(path);
    std::shared_ptr<store::DataFile> exclusive;
    ASSERT_TRUE(store::DataFile::open(path, store::OpenMode::Exclusive, exclusive).ok());
    std::shared_ptr<store::DataFile> other;
    EXPECT_FALSE(store::DataFile::open(path, store::OpenMode::Shared, other).ok());
    exclusive.reset();
    EXPECT_TRUE(store::DataFile::open(path, store::OpenMode::Shared, other).ok());
}

TEST(DataFile, RowInsertedWithTheSqliteShellIsAValidRecord) {
    TempDir dir;
    const std::string path = dir.file("ITEMS.TPS");
    createItemFile(path);
    ASSERT_EQ(
        runCommand(
            "sqlite3 '" + path +
            "' \"INSERT INTO ITEM_FILE (CODE, NAME, QTY, PRICE) VALUES ('S1', 'shell', 3, 1.5)\""),
        0);
    auto file = openItemFile(path);
    store::Table table(file, itemSpec());
    table.record()[kCode] = std::string("S1");
    ASSERT_TRUE(table.get(kByCode).ok());
    EXPECT_EQ(std::get<std::int64_t>(table.record()[kQty]), 3);
    table.watch();
    table.record()[kQty] = std::int64_t{4};
    EXPECT_TRUE(table.put().ok());
}

} // namespace
