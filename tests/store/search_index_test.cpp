/*
 * Tests the word and code search a DataFile keeps for a table: findSearchIndex reports whether it
 * exists, keepSearchIndex builds it, dropSearchIndex removes it, and findWordStarts and
 * findCodePrefix return record positions. The SearchIndexTest fixture makes an item file with
 * createItemFile(path, true) and reads it through a Table over itemSpec(true). It turns found
 * positions into codes by re-reading each one with reget. outsideTool writes to the file through a
 * separate SQLite connection, so the tests can check that the index follows changes the store did
 * not make and that the file stays writable for other programs.
 */
#include "support/temp_dir.h"
#include "test_tables.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace testsupport;

namespace {

// Every search call passes this same index over CODE and NAME, together with itemSpec(true).
const store::DataFile::SearchIndex kIndex{"CODE", "NAME"};

class SearchIndexTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("ITEMS.TPS");
    // Members are initialized in declaration order, so dir exists before path is formed, and the
    // file exists before table opens it.
    std::shared_ptr<store::DataFile> file = createItemFile(path, true);
    store::Table table{file, itemSpec(true)};

    std::vector<std::string> codesFor(const std::vector<std::string>& words) {
        std::vector<std::int64_t> positions;
        // At most 50 positions come back. A failing call is flagged, so a search that errors
        // cannot pass as one that finds nothing.
        EXPECT_TRUE(file->findWordStarts(itemSpec(true), kIndex, words, 50, positions).ok());
        return codesAt(positions);
    }
    std::vector<std::string> codesStarting(const std::string& prefix, int limit = 50) {
        std::vector<std::int64_t> positions;
        EXPECT_TRUE(file->findCodePrefix(itemSpec(true), kIndex, prefix, limit, positions).ok());
        return codesAt(positions);
    }
    // Codes are kept in the order the search returned its positions, so the comparisons also check
    // result order.
    std::vector<std::string> codesAt(const std::vector<std::int64_t>& positions) {
        std::vector<std::string> codes;
        for (const auto position : positions) {
            EXPECT_TRUE(table.reget(position).ok());
            codes.push_back(codeOf(table));
        }
        return codes;
    }
    void outsideTool(const std::string& sql) {
        sqlite3* db = nullptr;
        // A separate connection to the same file stands in for another program. The SQL must
        // succeed, which shows the index's upkeep does not block outside writes.
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
};

TEST_F(SearchIndexTest, BuiltOverTheRecordsAlreadyThere) {
    ASSERT_TRUE(addItem(table, "FF-10", "FILTER, FUEL 10 MICRON", 1).ok());
    ASSERT_TRUE(addItem(table, "OF-2", "FILTER, OIL", 1).ok());
    bool exists = true;
    // Before keepSearchIndex is called, the index is reported as absent rather than as an error.
    ASSERT_TRUE(file->findSearchIndex(itemSpec(true), kIndex, exists).ok());
    EXPECT_FALSE(exists);
    {
        const auto kept = file->keepSearchIndex(itemSpec(true), kIndex);
        ASSERT_TRUE(kept.ok()) << kept.text;
    }
    ASSERT_TRUE(file->findSearchIndex(itemSpec(true), kIndex, exists).ok());
    EXPECT_TRUE(exists);
    // Every word must match, each as the start of a word and ignoring case. "FILT" matches FILTER,
    // while "ILTER", taken from inside a word, matches nothing.
    EXPECT_EQ(codesFor({"FUEL", "FILT"}), std::vector<std::string>{"FF-10"});
    EXPECT_EQ(codesFor({"fil"}), (std::vector<std::string>{"FF-10", "OF-2"}));
    EXPECT_TRUE(codesFor({"FUEL", "OIL"}).empty());
    EXPECT_TRUE(codesFor({"ILTER"}).empty());
}

TEST_F(SearchIndexTest, CodesCompareWithoutCaseBlanksDashesAndDots) {
    {
        const auto kept = file->keepSearchIndex(itemSpec(true), kIndex);
        ASSERT_TRUE(kept.ok()) << kept.text;
    }
    ASSERT_TRUE(addItem(table, "ab 124", "", 1).ok());
    ASSERT_TRUE(addItem(table, "AB-12.3", "", 1).ok());
    ASSERT_TRUE(addItem(table, "AC1", "", 1).ok());
    // Codes are compared with case, blanks, dashes and dots removed: "ab 124" becomes AB124 and
    // "AB-12.3" becomes AB123. Both start with AB12, and AB123 comes first, so a limit of 1 keeps
    // only AB-12.3.
    EXPECT_EQ(codesStarting("AB12"), (std::vector<std::string>{"AB-12.3", "ab 124"}));
    EXPECT_EQ(codesStarting("AB12", 1), std::vector<std::string>{"AB-12.3"});
    EXPECT_EQ(codesStarting("A").size(), 3u);
    // A prefix matches only at the start of a code, so "B" finds none of AB…, AC1.
    EXPECT_TRUE(codesStarting("B").empty());
}

TEST_F(SearchIndexTest, FollowsAddsRewritesAndDeletes) {
    {
        const auto kept = file->keepSearchIndex(itemSpec(true), kIndex);
        ASSERT_TRUE(kept.ok()) << kept.text;
    }
    ASSERT_TRUE(addItem(table, "P1", "SPARK PLUG", 1).ok());
    EXPECT_EQ(codesFor({"spark"}), std::vector<std::string>{"P1"});
    table.record()[kName] = std::string("GLOW PLUG");
    ASSERT_TRUE(table.put().ok());
    EXPECT_TRUE(codesFor({"spark"}).empty());
    EXPECT_EQ(codesFor({"glow", "plug"}), std::vector<std::string>{"P1"});
    // A put that changes only the price leaves the words as they were.
    table.record()[kPrice] = 9.5;
    ASSERT_TRUE(table.put().ok());
    EXPECT_EQ(codesFor({"glow"}), std::vector<std::string>{"P1"});
    ASSERT_TRUE(table.erase().ok());
    EXPECT_TRUE(codesFor({"glow"}).empty());
}

TEST_F(SearchIndexTest, FollowsOutsideToolsAndKeepsTheFileWritableForThem) {
    {
        const auto kept = file->keepSearchIndex(itemSpec(true), kIndex);
        ASSERT_TRUE(kept.ok()) << kept.text;
    }
    outsideTool("INSERT INTO ITEM_FILE (CODE, NAME) VALUES ('X-1', 'WATER PUMP')");
    EXPECT_EQ(codesFor({"pump"}), std::vector<std::string>{"X-1"});
    // The outside insert is also searchable by code, with "X1" matching "X-1".
    EXPECT_EQ(codesStarting("X1"), std::vector<std::string>{"X-1"});
    outsideTool("UPDATE ITEM_FILE SET NAME = 'FUEL PUMP' WHERE CODE = 'X-1'");
    EXPECT_TRUE(codesFor({"water"}).empty());
    EXPECT_EQ(codesFor({"fuel"}), std::vector<std::string>{"X-1"});
    outsideTool("DELETE FROM ITEM_FILE");
    EXPECT_TRUE(codesFor({"fuel"}).empty());
}

TEST_F(SearchIndexTest, TypedQuotesAndOperatorsAreSearchedAsText) {
    {
        const auto kept = file->keepSearchIndex(itemSpec(true), kIndex);
        ASSERT_TRUE(kept.ok()) << kept.text;
    }
    ASSERT_TRUE(addItem(table, "N1", "NUT AND BOLT", 1).ok());
    // A lone quote and OR are searched as ordinary words, so they neither fail the call nor match
    // anything. An empty word list finds nothing.
    EXPECT_TRUE(codesFor({"\"", "OR"}).empty());
    EXPECT_EQ(codesFor({"AND"}), std::vector<std::string>{"N1"});
    EXPECT_TRUE(codesFor({}).empty());
}

TEST_F(SearchIndexTest, RebuiltWhenPartOfItWasLost) {
    ASSERT_TRUE(addItem(table, "P1", "SPARK PLUG", 1).ok());
    {
        const auto kept = file->keepSearchIndex(itemSpec(true), kIndex);
        ASSERT_TRUE(kept.ok()) << kept.text;
    }
    // Dropping one of the index's triggers makes findSearchIndex report it as missing.
    // keepSearchIndex then rebuilds it, and the put that follows must update the words.
    outsideTool("DROP TRIGGER ITEM_FILE_words_update");
    bool exists = true;
    ASSERT_TRUE(file->findSearchIndex(itemSpec(true), kIndex, exists).ok());
    EXPECT_FALSE(exists);
    {
        const auto kept = file->keepSearchIndex(itemSpec(true), kIndex);
        ASSERT_TRUE(kept.ok()) << kept.text;
    }
    table.clear();
    table.record()[kCode] = std::string("P1");
    ASSERT_TRUE(table.get(kByCode).ok());
    table.record()[kName] = std::string("GLOW PLUG");
    ASSERT_TRUE(table.put().ok());
    EXPECT_EQ(codesFor({"glow"}), std::vector<std::string>{"P1"});
    EXPECT_TRUE(codesFor({"spark"}).empty());
}

TEST_F(SearchIndexTest, DroppedForABulkAppendAndBuiltAgainAfter) {
    {
        const auto kept = file->keepSearchIndex(itemSpec(true), kIndex);
        ASSERT_TRUE(kept.ok()) << kept.text;
    }
    ASSERT_TRUE(addItem(table, "P1", "SPARK PLUG", 1).ok());
    // After the drop, P2 is added with no index upkeep. The rebuild still finds it because it
    // reads the records already there.
    ASSERT_TRUE(file->dropSearchIndex(itemSpec(true)).ok());
    bool exists = true;
    ASSERT_TRUE(file->findSearchIndex(itemSpec(true), kIndex, exists).ok());
    EXPECT_FALSE(exists);
    ASSERT_TRUE(addItem(table, "P2", "GLOW PLUG", 1).ok());
    {
        const auto kept = file->keepSearchIndex(itemSpec(true), kIndex);
        ASSERT_TRUE(kept.ok()) << kept.text;
    }
    EXPECT_EQ(codesFor({"plug"}), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(codesStarting("P"), (std::vector<std::string>{"P1", "P2"}));
}

} // namespace
