#include "store/change_journal.h"
#include "support/temp_dir.h"
#include "test_tables.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

std::vector<std::string> itemsByCode(store::Table& table) {
    std::vector<std::string> items;
    table.setKey(kByCode);
    while (table.next().ok())
        items.push_back(codeOf(table) + "=" +
                        std::to_string(std::get<std::int64_t>(table.record()[kQty])) + "@" +
                        std::to_string(table.position()));
    return items;
}

// An undo stopped after its first commit keeps what it put back and leaves the rest
// in the journal; the next undo finishes it, in either layout.
TEST(ChangeJournal, AStoppedUndoResumesWhereItStopped) {
    for (const bool clustered : {false, true}) {
        TempDir dir;
        auto file = createItemFile(dir.file("ITEMS.TPS"), clustered);
        store::Table table(file, itemSpec(clustered));
        for (int i = 1; i <= 6; ++i)
            ASSERT_TRUE(addItem(table, "P" + std::to_string(i), "part", i).ok());
        const auto before = itemsByCode(table);

        store::ChangeJournal journal(*file, itemSpec(clustered), "CODE");
        ASSERT_TRUE(journal.start(1).ok());
        ASSERT_TRUE(file->begin().ok());
        for (int i = 1; i <= 6; ++i) {
            bool added = false;
            table.clear();
            table.record()[kCode] = "P" + std::to_string(i * 2);
            table.record()[kQty] = std::int64_t{100 + i};
            ASSERT_TRUE(table.addOrUpdate(kByCode, {kQty}, added).ok());
        }
        ASSERT_TRUE(file->commit().ok());
        ASSERT_TRUE(journal.stop().ok());
        EXPECT_EQ(journal.records(1), 6);

        store::ChangeJournal::UndoOutcome outcome;
        int reports = 0;
        ASSERT_TRUE(journal
                        .undo(1, false, std::chrono::milliseconds(0), outcome,
                              [&](std::int64_t done, std::int64_t total) {
                                  EXPECT_EQ(total, 6);
                                  EXPECT_EQ(done, 1);
                                  return ++reports < 1;
                              })
                        .ok());
        EXPECT_TRUE(outcome.stopped);
        EXPECT_EQ(journal.records(1), 5);
        outcome = {};
        ASSERT_TRUE(journal.undo(1, false, std::chrono::milliseconds(0), outcome).ok());
        EXPECT_FALSE(outcome.stopped);
        EXPECT_EQ(outcome.restored + outcome.removed, 5);
        EXPECT_EQ(journal.records(1), 0);
        EXPECT_EQ(itemsByCode(table), before);
    }
}

} // namespace

namespace {

// A bulk write leaves a record whose values it would not change alone (no journal
// entry, no new revision), rewrites a key-covered field only where its value changes,
// and undo finds the record as the run left it, in either layout.
TEST(ChangeJournal, ABulkWriteLeavesUnchangedRecordsAndKeysAlone) {
    for (const bool clustered : {false, true}) {
        TempDir dir;
        auto file = createItemFile(dir.file("ITEMS.TPS"), clustered);
        store::Table table(file, itemSpec(clustered));
        ASSERT_TRUE(addItem(table, "P1", "part", 1).ok());
        ASSERT_TRUE(addItem(table, "P2", "part", 2).ok());
        const auto revisions = [&] {
            std::string out;
            runCommand("sqlite3 '" + dir.file("ITEMS.TPS") +
                           "' \"SELECT group_concat(CODE || '=' "
                           "|| _rev, ' ') FROM (SELECT CODE, _rev FROM ITEM_FILE ORDER BY CODE)\"",
                       &out);
            return out;
        };
        const std::string before = revisions();

        store::ChangeJournal journal(*file, itemSpec(clustered), "CODE");
        ASSERT_TRUE(journal.start(1).ok());
        ASSERT_TRUE(file->begin().ok());
        const auto write = [&](const char* code, const char* name, std::int64_t qty) {
            bool added = true;
            table.clear();
            table.record()[kCode] = std::string(code);
            table.record()[kName] = std::string(name);
            table.record()[kQty] = qty;
            ASSERT_TRUE(table.addOrUpdate(kByCode, {kName, kQty}, added).ok());
            EXPECT_FALSE(added);
        };
        write("P1", "part", 1);    // nothing changes
        write("P2", "PART-2", 2);  // the key-covered name alone
        write("P2", "PART-2", 20); // then the quantity, twice in one run
        ASSERT_TRUE(file->commit().ok());
        ASSERT_TRUE(journal.stop().ok());
        EXPECT_EQ(journal.records(1), 1);
        EXPECT_EQ(before, "P1=0 P2=0\n");
        EXPECT_EQ(revisions(), "P1=0 P2=2\n");

        store::ChangeJournal::UndoOutcome outcome;
        ASSERT_TRUE(journal.undo(1, false, std::chrono::milliseconds(500), outcome).ok());
        EXPECT_EQ(outcome.restored, 1);
        EXPECT_TRUE(outcome.changedSince.empty());
        table.clear();
        table.record()[kCode] = std::string("P2");
        ASSERT_TRUE(table.get(kByCode).ok());
        EXPECT_EQ(std::get<std::string>(table.record()[kName]), "part");
        EXPECT_EQ(std::get<std::int64_t>(table.record()[kQty]), 2);
    }
}

} // namespace
