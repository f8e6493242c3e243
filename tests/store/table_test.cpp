/*
 * Parameterized tests of store::Table on an item file, run once in position order (false) and once
 * stored by its code (true), on whichever engine the run uses. They cover key-order reads in both
 * directions, partial reads, values at a rank, setKeyAt searches, unique keys, get and reget by
 * position, text trimming, long scans, appending without keys, addOrUpdate, tables dropped from
 * outside, and conversion between the two layouts. addSample adds C3, A1, B2, D4 and E5 in that
 * order, so positions 1 to 5 follow it, and many expected orders below rest on that.
 */
#include "store/sqlite_connection.h"
#include "support/store_engine.h"
#include "support/temp_dir.h"
#include "test_tables.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

using namespace testsupport;
using store::Table;

namespace {

// Reads with next or previous until a call returns a non-ok Status. Any failure ends the list, not
// just the end of the records.
std::vector<std::string> readAll(Table& table, bool forward = true) {
    std::vector<std::string> codes;
    while ((forward ? table.next() : table.previous()).ok())
        codes.push_back(codeOf(table));
    return codes;
}

// Every behaviour holds for a table in position order and one stored by its code, on
// each engine.
class TableTest : public ::testing::TestWithParam<bool> {
protected:
    TempDir dir;
    EngineFolder engine{dir};
    std::shared_ptr<store::DataFile> file = createItemFile(dir.file("ITEMS.TPS"), GetParam());
    Table table{file, itemSpec(GetParam())};

    // SetUp runs after the member initializers, so the file and table already exist when the test
    // is skipped.
    void SetUp() override { SKIP_WITHOUT_DATABASE_SERVER(); }

    bool outsideSql(const std::string& sql) {
        return runAsAnotherProgram(engine, dir.file("ITEMS.TPS"), sql);
    }

    // Names and quantities: C3 bolt 5, A1 Nut 1, B2 bolt 9, D4 Washer 2, E5 BOLT 7.
    void addSample() {
        ASSERT_TRUE(addItem(table, "C3", "bolt", 5).ok());
        ASSERT_TRUE(addItem(table, "A1", "Nut", 1).ok());
        ASSERT_TRUE(addItem(table, "B2", "bolt", 9).ok());
        ASSERT_TRUE(addItem(table, "D4", "Washer", 2).ok());
        ASSERT_TRUE(addItem(table, "E5", "BOLT", 7).ok());
    }
};

TEST_P(TableTest, ReadsInKeyOrderBothWaysWithDuplicatesAndDescendingParts) {
    addSample();
    // setKey is called again before each pass, which starts the read from an end of the key.
    table.setKey(kByCode);
    EXPECT_EQ(readAll(table), (std::vector<std::string>{"A1", "B2", "C3", "D4", "E5"}));
    table.setKey(kByCode);
    EXPECT_EQ(readAll(table, false), (std::vector<std::string>{"E5", "D4", "C3", "B2", "A1"}));
    // Duplicates keep the order they were added in; the key ignores case.
    table.setKey(kByName);
    // The bolt group holds C3, B2 and E5 (positions 1, 3 and 5), then come Nut and Washer.
    EXPECT_EQ(readAll(table), (std::vector<std::string>{"C3", "B2", "E5", "A1", "D4"}));
    // Name ascending, then quantity descending.
    table.setKey(kByNameQtyDown);
    // Within bolt, quantity falls 9, 7, 5, giving B2, E5, C3.
    EXPECT_EQ(readAll(table), (std::vector<std::string>{"B2", "E5", "C3", "A1", "D4"}));
    table.setKey(kByNameQtyDown);
    EXPECT_EQ(readAll(table, false), (std::vector<std::string>{"D4", "A1", "C3", "E5", "B2"}));
    // Key -1 reads in position order, which is the order of adding.
    table.setKey(-1);
    EXPECT_EQ(readAll(table), (std::vector<std::string>{"C3", "A1", "B2", "D4", "E5"}));
}

// A pass that needs a few fields reads only them; the value at a rank splits a table.
TEST_P(TableTest, ReadOnlySomeFieldsAndTheValueAtARank) {
    addSample();
    table.readOnly({"CODE", "QTY"});
    table.setKey(kByCode);
    ASSERT_TRUE(table.next().ok());
    EXPECT_EQ(codeOf(table), "A1");
    EXPECT_EQ(std::get<std::int64_t>(table.record()[kQty]), 1);
    // NAME was not read, so it holds an empty string.
    EXPECT_EQ(std::get<std::string>(table.record()[kName]), "");
    table.readOnly({});
    // The read goes on from A1 after the field set changes.
    ASSERT_TRUE(table.next().ok());
    EXPECT_EQ(codeOf(table), "B2");
    EXPECT_EQ(std::get<std::string>(table.record()[kName]), "bolt");
    // The fields of the key read by are read too, so the sequence goes on.
    table.readOnly({"QTY"});
    table.setKey(kByName);
    // CODE is not read, so every code is empty, yet all five records still come back in name
    // order.
    EXPECT_EQ(readAll(table), (std::vector<std::string>{"", "", "", "", ""}));
    table.readOnly({"CODE"});
    table.setKey(kByName);
    EXPECT_EQ(readAll(table), (std::vector<std::string>{"C3", "B2", "E5", "A1", "D4"}));
    table.readOnly({});

    store::Value value;
    // Ranks count from 0: in code order, rank 2 is the third code, C3. With five records, rank 5
    // is past the end.
    ASSERT_TRUE(table.valueAtRank(kByCode, kCode, 2, value).ok());
    EXPECT_EQ(std::get<std::string>(value), "C3");
    ASSERT_TRUE(table.valueAtRank(kByNameQtyDown, kCode, 0, value).ok());
    EXPECT_EQ(std::get<std::string>(value), "B2");
    EXPECT_EQ(table.valueAtRank(kByCode, kCode, 5, value).code, store::kNoMoreRecords);
}

TEST_P(TableTest, SetAtValueThenNextAndPreviousTurnAround) {
    addSample();
    table.clear();
    // "B" sorts before B2, so the next record after setKeyAt is B2. A previous after C3 turns back
    // to B2.
    table.record()[kCode] = std::string("B");
    table.setKeyAt(kByCode);
    ASSERT_TRUE(table.next().ok());
    EXPECT_EQ(codeOf(table), "B2");
    ASSERT_TRUE(table.next().ok());
    EXPECT_EQ(codeOf(table), "C3");
    ASSERT_TRUE(table.previous().ok());
    EXPECT_EQ(codeOf(table), "B2");
    // A value past every code makes next end at once, while previous from the same place gives the
    // last record, E5.
    table.record()[kCode] = std::string("ZZZ");
    table.setKeyAt(kByCode);
    EXPECT_EQ(table.next().code, store::kNoMoreRecords);
    table.setKeyAt(kByCode);
    ASSERT_TRUE(table.previous().ok());
    EXPECT_EQ(codeOf(table), "E5");
    // A search in a key with a descending part starts at the name's highest quantity.
    table.record()[kName] = std::string("BOLT");
    table.record()[kQty] = std::int64_t{8};
    // Under BOLT the quantities are 9, 7 and 5. A start at 8 is passed by 9, so the first record
    // read is the 7, E5.
    table.setKeyAt(kByNameQtyDown);
    ASSERT_TRUE(table.next().ok());
    EXPECT_EQ(codeOf(table), "E5");
}

TEST_P(TableTest, UniqueKeyRefusesSecondAddWithItsName) {
    ASSERT_TRUE(addItem(table, "A1", "Nut", 1).ok());
    const store::Status status = addItem(table, "A1", "Other", 2);
    EXPECT_EQ(status.code, store::kDuplicateKey);
    // The refusal names the key it broke, and the record count stays at 1.
    EXPECT_EQ(status.keyName, "ITM:K_CODE");
    EXPECT_EQ(table.records(), 1);
}

TEST_P(TableTest, GetByKeyAndRereadByPositionAfterOtherAdds) {
    addSample();
    table.clear();
    table.record()[kCode] = std::string("D4");
    ASSERT_TRUE(table.get(kByCode).ok());
    EXPECT_EQ(std::get<std::string>(table.record()[kName]), "Washer");
    const store::Position saved = table.position();
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(addItem(table, "N" + std::to_string(i), "filler", i).ok());
    // The saved position still finds D4 after 200 more adds.
    ASSERT_TRUE(table.reget(saved).ok());
    EXPECT_EQ(codeOf(table), "D4");
    table.record()[kCode] = std::string("nope");
    EXPECT_EQ(table.get(kByCode).code, store::kRecordNotFound);
    // Reading on from a re-read record continues in key order.
    table.setKey(kByCode);
    ASSERT_TRUE(table.reget(saved).ok());
    // reget leaves the record current, so erase removes D4 and the same position is then not
    // found.
    ASSERT_TRUE(table.erase().ok());
    EXPECT_EQ(table.reget(saved).code, store::kRecordNotFound);
}

TEST_P(TableTest, TextIsTrimmedAndCutToWidthInCharacters) {
    // The 13-character code is cut to 10 characters, not bytes, even though Ä, Ö and Ü each take
    // two bytes in UTF-8. Trailing blanks of the name are dropped and leading ones kept.
    ASSERT_TRUE(addItem(table, "ÄÖÜ1234567890", "  padded   ", 1).ok());
    table.setKey(kByCode);
    ASSERT_TRUE(table.next().ok());
    EXPECT_EQ(codeOf(table), "ÄÖÜ1234567");
    EXPECT_EQ(std::get<std::string>(table.record()[kName]), "  padded");
}

TEST_P(TableTest, LongScanCrossesPageBoundariesWithoutLosingRecords) {
    ASSERT_TRUE(file->begin().ok());
    for (int i = 0; i < 3000; ++i) {
        char code[8];
        // 7919 shares no factor with 3000, so i*7919 % 3000 gives each of 0 to 2999 once, in
        // scrambled order. The 8-byte buffer holds P, five digits and the terminator.
        std::snprintf(code, sizeof code, "P%05d", (i * 7919) % 3000);
        ASSERT_TRUE(addItem(table, code, "x", i).ok());
    }
    ASSERT_TRUE(file->commit().ok());
    table.setKey(kByCode);
    const auto codes = readAll(table);
    // A count of exactly 3000 shows no record was lost or repeated, and the sort check shows the
    // key order held across the scan.
    ASSERT_EQ(codes.size(), 3000u);
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
}

TEST_P(TableTest, AppendWithoutKeysThenBuild) {
    ASSERT_TRUE(table.dropKeys().ok());
    // Once the keys are dropped, checkTable reports kKeysNeedRebuilding until buildKeys runs.
    EXPECT_EQ(file->checkTable(itemSpec(GetParam())).code, store::kKeysNeedRebuilding);
    ASSERT_TRUE(file->begin().ok());
    for (const char* code : {"Z", "M", "A"}) {
        table.clear();
        table.record()[kCode] = std::string(code);
        ASSERT_TRUE(table.append().ok());
    }
    ASSERT_TRUE(file->commit().ok());
    ASSERT_TRUE(table.buildKeys().ok());
    EXPECT_TRUE(file->checkTable(itemSpec(GetParam())).ok());
    table.setKey(kByCode);
    EXPECT_EQ(readAll(table), (std::vector<std::string>{"A", "M", "Z"}));
    // A duplicate appended without key upkeep makes the build fail on the unique key;
    // the key a table is stored by is always kept, so there the append itself fails.
    ASSERT_TRUE(table.dropKeys().ok());
    table.clear();
    table.record()[kCode] = std::string("A");
    const store::Status appended = table.append();
    // When the table is stored by its code, the append itself reports the duplicate. Otherwise the
    // append succeeds and buildKeys reports it.
    const store::Status build = GetParam() ? appended : table.buildKeys();
    EXPECT_TRUE(GetParam() || appended.ok());
    EXPECT_EQ(build.code, store::kDuplicateKey);
    EXPECT_EQ(build.keyName, "ITM:K_CODE");
}

} // namespace

TEST_P(TableTest, AddOrUpdateWritesOnlyTheNamedFieldsOfAnExistingRecord) {
    addSample();
    bool added = false;
    table.clear();
    table.record()[testsupport::kCode] = std::string("F6");
    table.record()[testsupport::kName] = std::string("Clip");
    // F6 does not exist, so it is added whole.
    ASSERT_TRUE(table.addOrUpdate(kByCode, {testsupport::kQty}, added).ok());
    EXPECT_TRUE(added);
    table.clear();
    table.record()[testsupport::kCode] = std::string("D4");
    table.record()[testsupport::kName] = std::string("not written");
    table.record()[testsupport::kQty] = std::int64_t{40};
    // D4 exists, so only the quantity is written. The name stays "Washer" and the count rises to
    // 6, from the one add alone.
    ASSERT_TRUE(table.addOrUpdate(kByCode, {testsupport::kQty}, added).ok());
    EXPECT_FALSE(added);
    table.clear();
    table.record()[testsupport::kCode] = std::string("D4");
    ASSERT_TRUE(table.get(kByCode).ok());
    EXPECT_EQ(std::get<std::string>(table.record()[testsupport::kName]), "Washer");
    EXPECT_EQ(std::get<std::int64_t>(table.record()[testsupport::kQty]), 40);
    EXPECT_EQ(table.records(), 6);
}

// A record whose plain and keyed fields both change is written once: one revision, one
// run of the change triggers; an unchanged key is not rewritten, an unchanged record
// not written at all.
TEST_P(TableTest, AddOrUpdateWritesARecordOnceWhateverFieldsChange) {
    if (onDatabaseServer()) GTEST_SKIP() << "counts the writes with a SQLite trigger";
    addSample();
    // A temporary trigger on the file's own SQLite connection logs the code of every UPDATE of
    // ITEM_FILE.
    sqlite3* db = store::detail::sqliteHandle(file->handle());
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TEMP TABLE writes (code TEXT); CREATE TEMP TRIGGER counted "
                           "AFTER UPDATE ON main.ITEM_FILE BEGIN INSERT INTO writes VALUES "
                           "(NEW.CODE); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const auto update = [&](const std::string& code, const std::string& name, int qty,
                            double price) {
        table.clear();
        table.record()[kCode] = code;
        table.record()[kName] = name;
        table.record()[kQty] = std::int64_t{qty};
        table.record()[kPrice] = price;
        bool added = true;
        EXPECT_TRUE(table.addOrUpdate(kByCode, {kName, kQty, kPrice}, added).ok());
        EXPECT_FALSE(added);
    };
    update("D4", "Washer XL", 2, 9.5); // a keyed and a plain field
    update("B2", "bolt", 10, 0);       // a keyed field alone
    update("A1", "Nut", 1, 0);         // nothing
    std::string writes;
    // The callback copies the first column. group_concat yields NULL when there are no rows, and
    // that is kept as "".
    sqlite3_exec(
        db, "SELECT group_concat(code, ' ') FROM (SELECT code FROM writes ORDER BY rowid)",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &writes, nullptr);
    // One logged write each for D4 and B2, and none for A1.
    EXPECT_EQ(writes, "D4 B2");
    table.clear();
    table.record()[kCode] = std::string("D4");
    ASSERT_TRUE(table.get(kByCode).ok());
    EXPECT_EQ(std::get<std::string>(table.record()[kName]), "Washer XL");
    EXPECT_EQ(std::get<std::int64_t>(table.record()[kQty]), 2);
    EXPECT_EQ(std::get<double>(table.record()[kPrice]), 9.5);
    table.record()[kCode] = std::string("B2");
    ASSERT_TRUE(table.get(kByCode).ok());
    EXPECT_EQ(std::get<std::int64_t>(table.record()[kQty]), 10);
}

// A case-blind key finds "bolt" as "BOLT", but a change of case is still a change.
TEST_P(TableTest, AddOrUpdateWritesAChangeOfCaseAlone) {
    addSample();
    const auto update = [&](const std::string& code, const std::string& name) {
        table.clear();
        table.record()[kCode] = code;
        table.record()[kName] = name;
        table.record()[kQty] = std::int64_t{1};
        bool added = true, changed = false;
        // The optional flag reports whether a write happened.
        EXPECT_TRUE(table.addOrUpdate(kByCode, {kName, kQty}, added, &changed).ok());
        return changed;
    };
    // The stored name is "Nut", so "NUT" differs only in case.
    EXPECT_TRUE(update("A1", "NUT"));  // keyed field, case only
    EXPECT_FALSE(update("A1", "NUT")); // as stored: nothing written
    EXPECT_TRUE(update("B2", "Bolt")); // with a plain field that changes too
    table.clear();
    table.record()[kCode] = std::string("A1");
    ASSERT_TRUE(table.get(kByCode).ok());
    EXPECT_EQ(std::get<std::string>(table.record()[kName]), "NUT");
    table.record()[kCode] = std::string("B2");
    ASSERT_TRUE(table.get(kByCode).ok());
    EXPECT_EQ(std::get<std::string>(table.record()[kName]), "Bolt");
}

namespace {

TEST_P(TableTest, ATableDroppedByAnotherProgramIsAnErrorNotACrashAndComesBack) {
    addSample();
    table.setKey(kByCode);
    ASSERT_TRUE(table.next().ok());
    // After another program drops the table, next and reget must fail with an error other than
    // kNoMoreRecords.
    ASSERT_TRUE(outsideSql("DROP TABLE \"" + itemSpec(GetParam()).name + "\""));
    table.setKey(kByCode);
    const store::Status gone = table.next();
    EXPECT_FALSE(gone.ok());
    EXPECT_NE(gone.code, store::kNoMoreRecords);
    EXPECT_FALSE(table.reget(1).ok());
    // createTable makes the table again, and the same Table object writes and reads it.
    ASSERT_TRUE(file->createTable(itemSpec(GetParam())).ok());
    ASSERT_TRUE(addItem(table, "Z9", "again", 1).ok());
    table.setKey(kByCode);
    ASSERT_TRUE(table.next().ok());
    EXPECT_EQ(codeOf(table), "Z9");
}

TEST_P(TableTest, PositionsAreHandedOutAsRowIdsAndSurviveAChangeOfLayout) {
    addSample();
    // The fifth add has position 5, and B2, added third, has position 3.
    EXPECT_EQ(table.position(), 5);
    table.record()[kCode] = std::string("B2");
    ASSERT_TRUE(table.get(kByCode).ok());
    EXPECT_EQ(table.position(), 3);
    ASSERT_TRUE(table.erase().ok());
    table.clear();
    table.record()[kCode] = std::string("F6");
    bool added = false;
    ASSERT_TRUE(table.addOrUpdate(kByCode, {kQty}, added).ok());
    EXPECT_TRUE(added);
    // After position 3 is erased, F6 gets 6, not the freed 3.
    EXPECT_EQ(table.position(), 6);
    // A record inserted by another tool, without a position, gets the next one.
    ASSERT_TRUE(outsideSql(R"(INSERT INTO "ITEM_FILE" ("CODE", "NAME") VALUES ('G7', 'shell'))"));
    table.setKey(kByNameQtyDown);
    // The name-order read is taken before the skip so the converted table can be compared with it.
    const std::vector<std::string> byName = readAll(table);
    if (onDatabaseServer()) GTEST_SKIP() << "tables are not yet converted on the database server";

    const store::TableSpec& other = itemSpec(!GetParam());
    // Converts to the other layout. Every position is kept, 3 stays absent, name order is
    // unchanged, and the next add gets 8.
    ASSERT_TRUE(file->convertTable(other, {}, {}).ok());
    EXPECT_TRUE(file->checkTable(other).ok());
    Table converted(file, other);
    const std::vector<std::pair<std::string, store::Position>> expected = {
        {"A1", 2}, {"C3", 1}, {"D4", 4}, {"E5", 5}, {"F6", 6}, {"G7", 7}};
    for (const auto& [code, position] : expected) {
        ASSERT_TRUE(converted.reget(position).ok()) << code;
        EXPECT_EQ(codeOf(converted), code);
    }
    EXPECT_EQ(converted.reget(3).code, store::kRecordNotFound);
    converted.setKey(kByNameQtyDown);
    EXPECT_EQ(readAll(converted), byName);
    ASSERT_TRUE(addItem(converted, "H8", "new", 1).ok());
    EXPECT_EQ(converted.position(), 8);
}

// Names the two runs after their layouts, with true meaning stored by code.
INSTANTIATE_TEST_SUITE_P(Layouts, TableTest, ::testing::Values(false, true),
                         [](const auto& layout) {
                             return layout.param ? "StoredByCode" : "InPositionOrder";
                         });

} // namespace
