/*
 * Tests opening, checking, creating, replacing, copying and removing store::DataFile files, and
 * the mapping from folders to databases that store::databaseOf reports. Most tests put an
 * EngineFolder over a TempDir, make an item file with createItemFile and addItem, and judge the
 * outcome by the Status code or text that comes back. Some cases depend on the engine:
 * onDatabaseServer() skips checks about bytes on disk or SQLite's own memory when a server is in
 * use, and skips the lost-connection test when it is not. The DataPlace tests change a folder's
 * mapping and set it back with placeFolderOnDisk at the end.
 */
#include "store/data_place.h"
#include "support/store_engine.h"
#include "support/temp_dir.h"
#include "test_tables.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace testsupport;

namespace {

// Reads the whole file as raw bytes. A path that cannot be opened gives an empty string, because
// the stream iterator starts at its end.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening a missing name must report kFileNotFound and must not create the file, which
// std::filesystem checks after the call.
TEST(DataFile, MissingFileIsReportedAndNotCreated) {
    SKIP_WITHOUT_DATABASE_SERVER();
    TempDir dir;
    EngineFolder engine{dir};
    std::shared_ptr<store::DataFile> file;
    EXPECT_EQ(store::DataFile::open(dir.file("NONE.TPS"), store::OpenMode::Shared, file).code,
              store::kFileNotFound);
    EXPECT_FALSE(std::filesystem::exists(dir.file("NONE.TPS")));
}

TEST(DataFile, NotADataFileEmptyOrTruncatedIsReportedAndLeftAlone) {
    // Skipped on the server because every case here is judged by the bytes of a file on disk.
    if (onDatabaseServer()) GTEST_SKIP() << "about files on disk";
    SKIP_WITHOUT_DATABASE_SERVER();
    TempDir dir;
    EngineFolder engine{dir};
    const std::string text = dir.file("TEXT.TPS");
    // Three kinds of bad input: a line of plain text, a zero-byte file, and a real data file cut
    // to half its size.
    std::ofstream(text) << "PART001  Widget  12.50\n";
    const std::string empty = dir.file("EMPTY.TPS");
    // The unnamed temporary stream creates an empty file and closes it at once.
    std::ofstream{empty};
    const std::string truncated = dir.file("CUT.TPS");
    {
        auto file = createItemFile(truncated);
        store::Table table(file, itemSpec());
        // 2000 records written in one transaction give the file enough bytes to cut in half.
        ASSERT_TRUE(file->begin().ok());
        for (int i = 0; i < 2000; ++i)
            ASSERT_TRUE(addItem(table, "C" + std::to_string(i), "name", i).ok());
        ASSERT_TRUE(file->commit().ok());
    }
    // This runs after the block above has closed, so the file and table are released before the
    // size changes. The integer division leaves the first half of the bytes.
    std::filesystem::resize_file(truncated, std::filesystem::file_size(truncated) / 2);
    for (const auto& path : {text, empty, truncated}) {
        // The snapshot taken before the failed open lets the comparison after it show that open
        // neither repairs nor rewrites an invalid file.
        const std::string before = contents(path);
        std::shared_ptr<store::DataFile> file;
        EXPECT_EQ(store::DataFile::open(path, store::OpenMode::Shared, file).code,
                  store::kInvalidDataFile)
            << path;
        EXPECT_EQ(contents(path), before);
    }
}

TEST(DataFile, TableStatesForMissingChangedAndKeylessTables) {
    SKIP_WITHOUT_DATABASE_SERVER();
    TempDir dir;
    EngineFolder engine{dir};
    auto file = createItemFile(dir.file("ITEMS.TPS"));
    store::TableSpec other = itemSpec();
    other.name = "OTHER_FILE";
    // A table name the file does not hold gives kFileNotFound, while the same table with one field
    // widened gives kLayoutDiffers.
    EXPECT_EQ(file->checkTable(other).code, store::kFileNotFound);
    store::TableSpec wider = itemSpec();
    wider.fields[kName].width = 30;
    EXPECT_EQ(file->checkTable(wider).code, store::kLayoutDiffers);
    EXPECT_TRUE(file->checkTable(itemSpec()).ok());
    // Only ITEM_FILE is listed, so checking OTHER_FILE did not create it.
    EXPECT_EQ(file->tableNames(), std::vector<std::string>{"ITEM_FILE"});
}

// An import makes millions of allocations: SQLite's count of them, kept under a lock
// of the whole process, is off (it reads 0).
TEST(DataFile, SqliteKeepsNoCountOfItsAllocations) {
    if (onDatabaseServer()) GTEST_SKIP() << "about SQLite's own allocations";
    SKIP_WITHOUT_DATABASE_SERVER();
    TempDir dir;
    EngineFolder engine{dir};
    auto file = createItemFile(dir.file("ITEMS.TPS"));
    store::Table table(file, itemSpec());
    ASSERT_TRUE(file->begin().ok());
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(addItem(table, "C" + std::to_string(i), "name", i).ok());
    ASSERT_TRUE(file->commit().ok());
    // Both outputs start at -1 so that the zeros checked below must have been written by
    // sqlite3_status64. The last argument 0 leaves the high-water mark unreset.
    sqlite3_int64 used = -1, highest = -1;
    ASSERT_EQ(sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &highest, 0), SQLITE_OK);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(highest, 0);
}

TEST(DataFile, ExclusiveOpenKeepsOtherStationsOut) {
    SKIP_WITHOUT_DATABASE_SERVER();
    TempDir dir;
    EngineFolder engine{dir};
    const std::string path = dir.file("ITEMS.TPS");
    createItemFile(path);
    std::shared_ptr<store::DataFile> exclusive;
    // While the exclusive handle is held, a shared open of the same path must fail. Once the test
    // drops its reference, the shared open succeeds.
    ASSERT_TRUE(store::DataFile::open(path, store::OpenMode::Exclusive, exclusive).ok());
    std::shared_ptr<store::DataFile> other;
    EXPECT_FALSE(store::DataFile::open(path, store::OpenMode::Shared, other).ok());
    exclusive.reset();
    EXPECT_TRUE(store::DataFile::open(path, store::OpenMode::Shared, other).ok());
}

TEST(DataFile, RowInsertedWithTheSqliteShellIsAValidRecord) {
    SKIP_WITHOUT_DATABASE_SERVER();
    TempDir dir;
    EngineFolder engine{dir};
    const std::string path = dir.file("ITEMS.TPS");
    createItemFile(path);
    // Another program writes a row with plain SQL that names only the four columns. The test then
    // expects the store to find that row by key, read its quantity, and rewrite it.
    ASSERT_TRUE(runAsAnotherProgram(
        engine, path,
        R"(INSERT INTO "ITEM_FILE" ("CODE", "NAME", "QTY", "PRICE") VALUES ('S1', 'shell', 3, 1.5))"));
    auto file = openItemFile(path);
    store::Table table(file, itemSpec());
    table.record()[kCode] = std::string("S1");
    ASSERT_TRUE(table.get(kByCode).ok());
    EXPECT_EQ(std::get<std::int64_t>(table.record()[kQty]), 3);
    table.watch();
    table.record()[kQty] = std::int64_t{4};
    EXPECT_TRUE(table.put().ok());
}

// A folder is named as it is found, however the path to a file in it is written; a bare
// word is a service of the client library.
TEST(DataPlace, AFolderInADatabaseHoldsItsFilesThereAndNoOthers) {
    TempDir dir;
    const std::string folder = dir.path().string();
    std::filesystem::create_directory(dir.file("sub"));
    EXPECT_EQ(store::databaseOf(dir.file("A.TPS")), "");
    // The trailing slash does not change which folder is mapped.
    store::placeFolderInDatabase(folder + "/", "postgresql://server/shop");
    EXPECT_EQ(store::databaseOf(dir.file("A.TPS")), "postgresql://server/shop");
    // "sub/.." resolves back to the mapped folder, so B.TPS is in it.
    EXPECT_EQ(store::databaseOf(folder + "/sub/../B.TPS"), "postgresql://server/shop");
    // A subfolder is not covered by its parent's mapping.
    EXPECT_EQ(store::databaseOf(dir.file("sub/C.TPS")), "");
    store::placeFolderInDatabase(folder, "shop");
    EXPECT_EQ(store::databaseOf(dir.file("A.TPS")), "service=shop");
    store::placeFolderInDatabase(folder, "host=server dbname=shop");
    // A value made of key=value pairs is returned unchanged.
    EXPECT_EQ(store::databaseOf(dir.file("A.TPS")), "host=server dbname=shop");
    // The mapping outlives the test, so it is undone here and databaseOf reports plain disk again.
    store::placeFolderOnDisk(folder);
    EXPECT_EQ(store::databaseOf(dir.file("A.TPS")), "");
}

// A server that cannot be reached is a clear error, and nothing is made on disk instead.
TEST(DataPlace, AnUnreachableServerIsAClearErrorAndNoFileIsMade) {
    TempDir dir;
    // The host is a path under the temp folder where nothing listens, and connect_timeout=2 bounds
    // how long the connection attempt waits.
    store::placeFolderInDatabase(dir.path().string(),
                                 "host=" + dir.file("nosocket") + " dbname=none connect_timeout=2");
    std::shared_ptr<store::DataFile> file;
    const store::Status made = store::DataFile::create(dir.file("ITEMS.TPS"), file);
    // The connection failure comes back as kAccessDenied with readable text. Neither the store nor
    // the filesystem may then show ITEMS.TPS.
    EXPECT_EQ(made.code, store::kAccessDenied);
    EXPECT_NE(made.text.find("cannot connect to the database server"), std::string::npos)
        << made.text;
    EXPECT_FALSE(store::DataFile::exists(dir.file("ITEMS.TPS")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("ITEMS.TPS")));
    // Sets the folder back to disk so later tests are not sent to the unreachable server.
    store::placeFolderOnDisk(dir.path().string());
}

TEST(DataFile, AFileIsCreatedOnceAndOpensAfterwards) {
    SKIP_WITHOUT_DATABASE_SERVER();
    TempDir dir;
    EngineFolder engine{dir};
    const std::string path = dir.file("ITEMS.TPS");
    createItemFile(path);
    std::shared_ptr<store::DataFile> again;
    // create refuses a name that already exists and leaves the out pointer empty.
    EXPECT_EQ(store::DataFile::create(path, again).code, store::kAccessDenied);
    EXPECT_FALSE(again);
    auto file = openItemFile(path);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->isStoreFile());
    EXPECT_TRUE(file->checkTable(itemSpec()).ok());
    // A filling that fails leaves no file behind.
    const std::string failed = dir.file("FAILED.TPS");
    // The third argument fills the new file. When it returns a failing Status, create passes that
    // code back and the half-made file is gone, so opening it afterwards reports kFileNotFound.
    EXPECT_EQ(store::DataFile::create(failed, again,
                                      [](const std::shared_ptr<store::DataFile>&) {
                                          return store::makeStatus(store::kFileSystemError, "no");
                                      })
                  .code,
              store::kFileSystemError);
    EXPECT_EQ(store::DataFile::open(failed, store::OpenMode::Shared, again).code,
              store::kFileNotFound);
}

// A file made beside and put in place of another, a copy kept of it, and one removed, as
// upgrades and builds do, with records, positions, keys and watches as they were.
TEST(DataFile, AFileIsCopiedPutInPlaceOfAnotherAndRemoved) {
    SKIP_WITHOUT_DATABASE_SERVER();
    TempDir dir;
    EngineFolder engine{dir};
    const std::string made = dir.file("ITEMS.new"), path = dir.file("ITEMS.TPS");
    {
        // The old file's only record, OLD, must be gone after the replace; the loop below expects
        // just two records.
        auto old = createItemFile(path);
        store::Table table(old, itemSpec());
        ASSERT_TRUE(addItem(table, "OLD", "old", 1).ok());
        auto file = createItemFile(made);
        store::Table fresh(file, itemSpec());
        ASSERT_TRUE(addItem(fresh, "A1", "Nut", 1).ok());
        ASSERT_TRUE(addItem(fresh, "B2", "bolt", 2).ok());
    }
    // replace moves the new file over the old path, so the new name stops existing.
    ASSERT_TRUE(store::DataFile::replace(made, path, "test rename").ok());
    EXPECT_FALSE(store::DataFile::exists(made));
    ASSERT_TRUE(store::DataFile::copy(path, dir.file("ITEMS.OLD")).ok());
    // A second copy onto a name that now exists is refused with kAccessDenied.
    EXPECT_EQ(store::DataFile::copy(path, dir.file("ITEMS.OLD")).code, store::kAccessDenied);
    for (const char* name : {"ITEMS.TPS", "ITEMS.OLD"}) {
        auto file = openItemFile(dir.file(name));
        ASSERT_TRUE(file) << name;
        EXPECT_TRUE(file->checkTable(itemSpec()).ok()) << name;
        store::Table table(file, itemSpec());
        table.record()[kName] = std::string("BOLT");
        // Searching for "BOLT" finds "bolt" because the name key ignores case. B2 keeps position 2
        // in both the replaced file and its copy.
        ASSERT_TRUE(table.get(kByName).ok()) << name;
        EXPECT_EQ(codeOf(table), "B2");
        EXPECT_EQ(table.position(), 2);
        EXPECT_EQ(table.records(), 2);
        table.watch();
        table.record()[kQty] = std::int64_t{7};
        EXPECT_TRUE(table.put().ok());
        // The unique code key is carried over, so A1 cannot be added again.
        EXPECT_EQ(addItem(table, "A1", "again", 1).code, store::kDuplicateKey);
        // Past the copied positions (a server hands out none twice, not even a refused one's).
        ASSERT_TRUE(addItem(table, "C3", "new", 3).ok());
        EXPECT_GT(table.position(), 2);
    }
    ASSERT_TRUE(store::DataFile::remove(dir.file("ITEMS.OLD")).ok());
    EXPECT_FALSE(store::DataFile::exists(dir.file("ITEMS.OLD")));
    // Removing a file that no longer exists still counts as success, and the replaced file is
    // untouched.
    EXPECT_TRUE(store::DataFile::remove(dir.file("ITEMS.OLD")).ok());
    EXPECT_TRUE(store::DataFile::exists(path));
}

// Every connection of the test's database ended from outside, as a server restart or a
// dropped network would.
void endEveryConnection(const EngineFolder& engine) {
    // On PostgreSQL this ends every backend of the current database except the one running the
    // statement, which cuts the test's own connections.
    ASSERT_TRUE(runOnServer(engine.database(),
                            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                            "datname = current_database() AND pid <> pg_backend_pid()"));
}

TEST(DataFile, ALostConnectionIsAClearErrorAndTheNextActionReconnects) {
    SKIP_WITHOUT_DATABASE_SERVER();
    if (!onDatabaseServer()) GTEST_SKIP() << "a file has no connection to lose";
    TempDir dir;
    EngineFolder engine{dir};
    auto file = createItemFile(dir.file("ITEMS.TPS"));
    store::Table table(file, itemSpec());
    ASSERT_TRUE(addItem(table, "A1", "first", 1).ok());
    endEveryConnection(engine);
    table.clear();
    table.record()[kCode] = std::string("A1");
    // The first action after the cut fails with kFileSystemError and text that names the lost
    // connection.
    const store::Status lost = table.get(kByCode);
    EXPECT_EQ(lost.code, store::kFileSystemError);
    EXPECT_NE(lost.text.find("lost the connection to the database server"), std::string::npos)
        << lost.text;
    // The key is set again so the retry does not depend on what the failed get left in the record.
    // The retry reconnects and finds A1.
    table.record()[kCode] = std::string("A1");
    ASSERT_TRUE(table.get(kByCode).ok());
    EXPECT_EQ(codeOf(table), "A1");

    // Lost in the middle of a transaction: nothing of it is written, nothing after the
    // loss passes for part of it, and the next transaction works.
    ASSERT_TRUE(file->begin().ok());
    ASSERT_TRUE(addItem(table, "B2", "in the lost transaction", 2).ok());
    endEveryConnection(engine);
    // After the cut, further work in the same transaction fails, and so does the commit.
    EXPECT_FALSE(addItem(table, "C3", "after the loss", 3).ok());
    EXPECT_FALSE(file->commit().ok());
    // rollback ends the broken transaction before the next begin. The count of 1 shows that B2 was
    // never written.
    file->rollback();
    EXPECT_EQ(table.records(), 1);
    ASSERT_TRUE(file->begin().ok());
    ASSERT_TRUE(addItem(table, "D4", "next", 4).ok());
    ASSERT_TRUE(file->commit().ok());
    EXPECT_EQ(table.records(), 2);
}

} // namespace
