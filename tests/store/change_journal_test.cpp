/*
 * Exercises ChangeJournal, which records per numbered run what each write changed in an item table
 * so the run can later be undone or forgotten, and DataFile::keepChanges, which logs old and new
 * values of chosen fields to a history table. The journal tests follow one order: start the run,
 * begin a file transaction, write through Table::addOrUpdate, commit, stop the run, then undo or
 * forget it and compare the table with an earlier listing. Most tests repeat in both table
 * layouts. Tests that look into the file with the sqlite3 shell skip on the database server.
 */
#include "store/change_journal.h"
#include "support/store_engine.h"
#include "support/temp_dir.h"
#include "test_tables.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Each item is listed in code order as code=quantity@position, so a comparison catches a record
// brought back at a different position as well as a wrong quantity.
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
    SKIP_WITHOUT_DATABASE_SERVER();
    // Every step below runs once for each layout.
    for (const bool clustered : {false, true}) {
        TempDir dir;
        EngineFolder engine{dir};
        auto file = createItemFile(dir.file("ITEMS.TPS"), clustered);
        store::Table table(file, itemSpec(clustered));
        for (int i = 1; i <= 6; ++i)
            ASSERT_TRUE(addItem(table, "P" + std::to_string(i), "part", i).ok());
        // The listing taken before the run is what a full undo must reproduce.
        const auto before = itemsByCode(table);

        store::ChangeJournal journal(*file, itemSpec(clustered), "CODE");
        ASSERT_TRUE(journal.start(1).ok());
        ASSERT_TRUE(file->begin().ok());
        for (int i = 1; i <= 6; ++i) {
            bool added = false;
            table.clear();
            // The codes are P2, P4 and so on up to P12: P2, P4 and P6 already exist and are
            // updated, while P8, P10 and P12 are added, giving six journal records.
            table.record()[kCode] = "P" + std::to_string(i * 2);
            table.record()[kQty] = std::int64_t{100 + i};
            ASSERT_TRUE(table.addOrUpdate(kByCode, {kQty}, added).ok());
        }
        ASSERT_TRUE(file->commit().ok());
        ASSERT_TRUE(journal.stop().ok());
        EXPECT_EQ(journal.records(1), 6);

        store::ChangeJournal::UndoOutcome outcome;
        int reports = 0;
        // The progress callback gets the count done and the total; returning false stops the undo.
        ASSERT_TRUE(journal
                        .undo(1, false, std::chrono::milliseconds(0), outcome,
                              [&](std::int64_t done, std::int64_t total) {
                                  EXPECT_EQ(total, 6);
                                  EXPECT_EQ(done, 1);
                                  // On the first call reports becomes 1 and 1 < 1 is false, so the
                                  // undo stops after one record.
                                  return ++reports < 1;
                              })
                        .ok());
        EXPECT_TRUE(outcome.stopped);
        // The record that was undone leaves the journal, and the other five wait for the next
        // undo.
        EXPECT_EQ(journal.records(1), 5);
        // The outcome is reset so that the second undo's counts are read on their own.
        outcome = {};
        ASSERT_TRUE(journal.undo(1, false, std::chrono::milliseconds(0), outcome).ok());
        EXPECT_FALSE(outcome.stopped);
        // Updated records are counted as restored and added ones as removed, together the five
        // that were left.
        EXPECT_EQ(outcome.restored + outcome.removed, 5);
        EXPECT_EQ(journal.records(1), 0);
        // Positions match as well, so restored records are back where they were.
        EXPECT_EQ(itemsByCode(table), before);
    }
}

} // namespace

namespace {

// A bulk write leaves a record whose values it would not change alone (no journal
// entry, no new revision), rewrites a key-covered field only where its value changes,
// and undo finds the record as the run left it, in either layout.
TEST(ChangeJournal, ABulkWriteLeavesUnchangedRecordsAndKeysAlone) {
    SKIP_WITHOUT_DATABASE_SERVER();
    // The revisions are read straight from the SQLite file.
    if (onDatabaseServer()) GTEST_SKIP() << "looks into the file with the sqlite3 shell";
    for (const bool clustered : {false, true}) {
        TempDir dir;
        auto file = createItemFile(dir.file("ITEMS.TPS"), clustered);
        store::Table table(file, itemSpec(clustered));
        ASSERT_TRUE(addItem(table, "P1", "part", 1).ok());
        ASSERT_TRUE(addItem(table, "P2", "part", 2).ok());
        // Lists each row's _rev column in code order as code=revision on one line.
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
            // added starts true, so the check below proves that addOrUpdate cleared it for an
            // existing record.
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
        // Only P2 is journalled, once, although it was written twice; P1's write changed nothing.
        EXPECT_EQ(journal.records(1), 1);
        EXPECT_EQ(before, "P1=0 P2=0\n");
        // P1 keeps revision 0, and P2 gains one revision for each of the two writes that changed a
        // value.
        EXPECT_EQ(revisions(), "P1=0 P2=2\n");

        store::ChangeJournal::UndoOutcome outcome;
        // The undo brings P2 back to its state before the run, not to the intermediate one.
        ASSERT_TRUE(journal.undo(1, false, std::chrono::milliseconds(500), outcome).ok());
        EXPECT_EQ(outcome.restored, 1);
        // Nothing touched P2 after the run, so no record is named as changed since.
        EXPECT_TRUE(outcome.changedSince.empty());
        table.clear();
        table.record()[kCode] = std::string("P2");
        ASSERT_TRUE(table.get(kByCode).ok());
        EXPECT_EQ(std::get<std::string>(table.record()[kName]), "part");
        EXPECT_EQ(std::get<std::int64_t>(table.record()[kQty]), 2);
    }
}

} // namespace

namespace {

// One run of changes: each code gets the quantity; a new code is added.
void runChanges(store::DataFile& file, store::Table& table, store::ChangeJournal& journal,
                std::int64_t run,
                const std::vector<std::pair<std::string, std::int64_t>>& changes) {
    ASSERT_TRUE(journal.start(run).ok());
    ASSERT_TRUE(file.begin().ok());
    for (const auto& [code, qty] : changes) {
        bool added = false;
        table.clear();
        table.record()[kCode] = code;
        table.record()[kQty] = qty;
        ASSERT_TRUE(table.addOrUpdate(kByCode, {kQty}, added).ok());
    }
    ASSERT_TRUE(file.commit().ok());
    ASSERT_TRUE(journal.stop().ok());
}

// Runs that changed the same records, undone newest first, put the table back as it
// was before the oldest; a record someone changed between them is left and named.
TEST(ChangeJournal, RunsUndoneNewestFirstPutTheTableBackAsBeforeTheOldest) {
    SKIP_WITHOUT_DATABASE_SERVER();
    for (const bool clustered : {false, true}) {
        TempDir dir;
        EngineFolder engine{dir};
        auto file = createItemFile(dir.file("ITEMS.TPS"), clustered);
        store::Table table(file, itemSpec(clustered));
        for (int i = 1; i <= 4; ++i)
            ASSERT_TRUE(addItem(table, "P" + std::to_string(i), "part", i).ok());
        const auto before = itemsByCode(table);
        store::ChangeJournal journal(*file, itemSpec(clustered), "CODE");
        // Run 1 updates P1 to P3 and adds P5.
        runChanges(*file, table, journal, 1, {{"P1", 10}, {"P2", 20}, {"P3", 30}, {"P5", 50}});
        table.clear();
        table.record()[kCode] = std::string("P3");
        ASSERT_TRUE(table.get(kByCode).ok());
        // This change to P3 happens between the two runs and belongs to neither.
        table.record()[kQty] = std::int64_t{33}; // someone's own change
        ASSERT_TRUE(table.put().ok());
        // Run 2 updates P1, P3 and P5 and adds P6.
        runChanges(*file, table, journal, 2, {{"P1", 11}, {"P3", 31}, {"P5", 51}, {"P6", 60}});

        store::ChangeJournal::UndoOutcome newer, older;
        ASSERT_TRUE(journal.undo(2, false, std::chrono::milliseconds(500), newer).ok());
        // Undoing run 2 restores P1, P3 and P5 and removes P6.
        EXPECT_EQ(newer.restored, 3);
        EXPECT_EQ(newer.removed, 1);
        EXPECT_TRUE(newer.changedSince.empty());
        ASSERT_TRUE(journal.undo(1, false, std::chrono::milliseconds(500), older).ok());
        // Undoing run 1 restores P1 and P2 and removes P5, but leaves P3, whose value changed
        // after run 1, and names it.
        EXPECT_EQ(older.restored, 2);
        EXPECT_EQ(older.removed, 1);
        EXPECT_EQ(older.changedSince, std::vector<std::string>{"P3"});
        auto expected = before;
        // The first four characters, "P3=3", become "P3=33", so the position part is kept.
        expected[2].replace(0, 4, "P3=33"); // P3=3@pos becomes P3=33@pos
        EXPECT_EQ(itemsByCode(table), expected);
    }
}

// A write that fails part way through a transaction rolls it back, and the outcome
// counts none of it.
TEST(ChangeJournal, AFailedTransactionCountsNothingItDid) {
    SKIP_WITHOUT_DATABASE_SERVER();
    if (onDatabaseServer()) GTEST_SKIP() << "looks into the file with the sqlite3 shell";
    TempDir dir;
    auto file = createItemFile(dir.file("ITEMS.TPS"), true);
    store::Table table(file, itemSpec(true));
    for (int i = 1; i <= 6; ++i)
        ASSERT_TRUE(addItem(table, "P" + std::to_string(i), "part", i).ok());
    store::ChangeJournal journal(*file, itemSpec(true), "CODE");
    runChanges(*file, table, journal, 1, {{"P1", 10}, {"P2", 20}, {"P3", 30}, {"P4", 40}});
    const auto changed = itemsByCode(table);
    // The trigger makes any update of P3 fail, as a full disk would, partway through the undo.
    ASSERT_EQ(runCommand("sqlite3 '" + dir.file("ITEMS.TPS") +
                         "' \"CREATE TRIGGER full BEFORE UPDATE ON ITEM_FILE WHEN OLD.CODE = 'P3' "
                         "BEGIN SELECT RAISE(FAIL, 'database or disk is full'); END;\""),
              0);
    store::ChangeJournal::UndoOutcome outcome;
    EXPECT_FALSE(journal.undo(1, false, std::chrono::milliseconds(5000), outcome).ok());
    // Whatever the undo put back before the failing P3 update is rolled back with it, so nothing
    // is counted, all four journal records remain, and the table stays as the run left it.
    EXPECT_EQ(outcome.restored, 0);
    EXPECT_EQ(journal.records(1), 4);
    EXPECT_EQ(itemsByCode(table), changed);
}

// A journal kept before runs noted the revision they found gets the column, and its
// run is undone as before.
TEST(ChangeJournal, AnEarlierJournalGetsTheRevisionColumnAndStillUndoes) {
    SKIP_WITHOUT_DATABASE_SERVER();
    if (onDatabaseServer()) GTEST_SKIP() << "looks into the file with the sqlite3 shell";
    TempDir dir;
    auto file = createItemFile(dir.file("ITEMS.TPS"), true);
    store::Table table(file, itemSpec(true));
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(addItem(table, "P" + std::to_string(i), "part", i).ok());
    const auto before = itemsByCode(table);
    const std::string shell = "sqlite3 '" + dir.file("ITEMS.TPS") + "' ";
    // The journal table is created by hand with the older column set, which has no BEFORE_REV.
    ASSERT_EQ(runCommand(shell + "'CREATE TABLE _journal_ITEM_FILE (RUN INTEGER NOT NULL, KIND "
                                 "TEXT NOT NULL, POS INTEGER NOT NULL, AFTER_REV INTEGER NOT "
                                 "NULL DEFAULT 0, \"CODE\", \"NAME\", \"QTY\", \"PRICE\")'"),
              0);
    store::ChangeJournal journal(*file, itemSpec(true), "CODE");
    runChanges(*file, table, journal, 1, {{"P1", 10}, {"P4", 40}});
    std::string columns;
    runCommand(
        shell + "\"SELECT group_concat(name, ' ') FROM pragma_table_info('_journal_ITEM_FILE')\"",
        &columns);
    // BEFORE_REV is appended after the existing columns.
    EXPECT_EQ(columns, "RUN KIND POS AFTER_REV CODE NAME QTY PRICE BEFORE_REV\n");
    store::ChangeJournal::UndoOutcome outcome;
    ASSERT_TRUE(journal.undo(1, false, std::chrono::milliseconds(500), outcome).ok());
    // P1 is restored and P4 is removed.
    EXPECT_EQ(outcome.restored + outcome.removed, 2);
    EXPECT_EQ(itemsByCode(table), before);
}

} // namespace

namespace {

// An old run is dropped in several short transactions, the whole of it and nothing of
// the next run.
TEST(ChangeJournal, ForgettingARunLargerThanOneTransactionDropsAllOfItAndNoMore) {
    SKIP_WITHOUT_DATABASE_SERVER();
    TempDir dir;
    EngineFolder engine{dir};
    auto file = createItemFile(dir.file("ITEMS.TPS"), true);
    store::Table table(file, itemSpec(true));
    store::ChangeJournal journal(*file, itemSpec(true), "CODE");
    const auto addRun = [&](std::int64_t run, int items) {
        ASSERT_TRUE(journal.start(run).ok());
        ASSERT_TRUE(file->begin().ok());
        for (int i = 0; i < items; ++i) {
            bool added = false;
            table.clear();
            table.record()[kCode] = "R" + std::to_string(run) + "-" + std::to_string(i);
            table.record()[kQty] = std::int64_t{i};
            ASSERT_TRUE(table.addOrUpdate(kByCode, {kQty}, added).ok());
        }
        ASSERT_TRUE(file->commit().ok());
        ASSERT_TRUE(journal.stop().ok());
    };
    // Run 1 is larger than one transaction, and run 2 sits next to it in the journal.
    addRun(1, 45'000);
    addRun(2, 7);
    ASSERT_EQ(journal.records(1), 45'000);
    ASSERT_TRUE(journal.forget(1).ok());
    EXPECT_EQ(journal.records(1), 0);
    EXPECT_EQ(journal.records(2), 7);
    // The forget leaves no transaction open.
    EXPECT_FALSE(file->inTransaction());
}

} // namespace

namespace {

const store::TableSpec& historySpec() {
    // The spec is built once and shared by every call.
    static const store::TableSpec spec = [] {
        using store::FieldType;
        store::TableSpec s;
        s.name = "HIST_FILE";
        s.prefix = "HST";
        s.fields = {{"CODE", FieldType::Text, 10, 0},   {"CHANGED", FieldType::Text, 19, 0},
                    {"SOURCE", FieldType::Text, 20, 0}, {"STATION", FieldType::Text, 20, 0},
                    {"FIELD", FieldType::Text, 10, 0},  {"OLD", FieldType::Real, 8, 0},
                    {"NEW", FieldType::Real, 8, 0}};
        // The key orders history rows by code and then by change time; the test reads through it
        // as key 0.
        s.keys = {{"K_CODE", {{"CODE", false}, {"CHANGED", false}}, false, false, {}}};
        return s;
    }();
    return spec;
}

// Each change of a kept field leaves one row with its source and station, on either
// engine; a field left as it was leaves none, and an empty source stops the recording.
TEST(ChangeHistory, AChangedFieldLeavesItsOldAndNewValueUntilTheRecordingStops) {
    SKIP_WITHOUT_DATABASE_SERVER();
    TempDir dir;
    EngineFolder engine{dir};
    auto file = createItemFile(dir.file("ITEMS.TPS"));
    ASSERT_TRUE(file->createTable(historySpec()).ok());
    store::Table table(file, itemSpec());
    ASSERT_TRUE(addItem(table, "P1", "part", 1, 2.5).ok());
    // QTY and PRICE are the kept fields; the last two arguments are recorded as each row's source
    // and station.
    ASSERT_TRUE(
        file->keepChanges(itemSpec(), {"QTY", "PRICE"}, historySpec(), "import 7", "COUNTER's")
            .ok());
    // QTY goes from 1 to 4, which leaves the one expected row.
    table.record()[kQty] = std::int64_t{4};
    ASSERT_TRUE(table.put().ok());
    // NAME is not a kept field, so this put leaves no row.
    table.record()[kName] = std::string("renamed");
    ASSERT_TRUE(table.put().ok());
    // An empty source stops the recording, so the PRICE change below leaves no row either.
    ASSERT_TRUE(file->keepChanges(itemSpec(), {"QTY", "PRICE"}, historySpec(), "", "").ok());
    table.record()[kPrice] = 9.0;
    ASSERT_TRUE(table.put().ok());

    store::Table history(file, historySpec());
    history.setKey(0);
    std::vector<std::string> rows;
    while (history.next().ok()) {
        const auto& record = history.record();
        rows.push_back(std::get<std::string>(record[0]) + " " + std::get<std::string>(record[2]) +
                       " " + std::get<std::string>(record[3]) + " " +
                       std::get<std::string>(record[4]) + " " +
                       std::to_string(std::get<double>(record[5])) + ">" +
                       std::to_string(std::get<double>(record[6])));
        // The change time fills CHANGED's full 19 characters.
        EXPECT_EQ(std::get<std::string>(record[1]).size(), 19u);
    }
    EXPECT_EQ(rows, std::vector<std::string>{"P1 import 7 COUNTER's QTY 1.000000>4.000000"});
    // A cutoff before the row was written keeps it; a later cutoff removes it.
    ASSERT_TRUE(file->forgetChangesBefore(historySpec(), "2000-01-01").ok());
    EXPECT_EQ(history.records(), 1);
    ASSERT_TRUE(file->forgetChangesBefore(historySpec(), "9999-12-31").ok());
    EXPECT_EQ(history.records(), 0);
}

} // namespace
