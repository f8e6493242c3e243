/*
 * Exercises TableContext::open on files in a fresh temporary directory: creating a missing file
 * and table, sharing and use-counting an open file, offering to rebuild missing keys, ending the
 * program on a differing layout, a non-data file or an uncreatable path, and rolling back a
 * transaction left by a crashed process. The ScriptedPresenter records every message shown and
 * hands out scripted answers. The fixture's endText catches the runtime::ProgramEnd that open
 * throws and returns its text, so each failure case can check how the program would end.
 */
#include "pricefile/open_table.h"
#include "pricefile/price_file_tables.h"
#include "pricefile/table_names.h"
#include "runtime/messages.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace core;

namespace {

class OpenTableTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    runtime::ScriptedPresenter presenter;
    TableContext context;
    // Members initialise in declaration order, so dir must be declared above path and catName,
    // which both call into it.
    std::string path = dir.file("SUPPLIER.TPS");
    std::string catName = joinTableName(path, "CAT_FILE");

    // Returns an empty string when open returns normally, so a test expecting an end fails on a
    // visible mismatch.
    std::string endText(const std::string& fullName, const store::TableSpec& spec) {
        try {
            context.open(fullName, spec);
        } catch (const runtime::ProgramEnd& end) {
            return end.what();
        }
        return {};
    }
};

TEST_F(OpenTableTest, MissingFileAndTableAreCreatedAndUsesCounted) {
    auto file = context.open(catName, catLayout().spec());
    ASSERT_TRUE(file);
    EXPECT_TRUE(std::filesystem::exists(path));
    // Opening the same name again returns the same file object and raises its use count to 2.
    EXPECT_EQ(context.open(catName, catLayout().spec()), file);
    EXPECT_EQ(context.useCount(catName), 2);
    const std::string disName = joinTableName(path, "DIS_FILE");
    // A second table in the same path is added to the already open file rather than opening
    // another.
    EXPECT_EQ(context.open(disName, disLayout().spec()), file);
    EXPECT_TRUE(file->checkTable(disLayout().spec()).ok());
    context.close(catName);
    context.close(catName);
    EXPECT_EQ(context.useCount(catName), 0);
    context.close(disName);
    EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(OpenTableTest, MissingKeysAskToRebuildAndNoEndsTheProgram) {
    // Drops the keys of a freshly created table so the next open finds them missing; close first
    // so that open checks the file again.
    context.open(catName, catLayout().spec())->dropKeys(catLayout().spec());
    context.close(catName);
    presenter.answerNext(runtime::Yes);
    auto file = context.open(catName, catLayout().spec());
    EXPECT_TRUE(file->checkTable(catLayout().spec()).ok());
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].title, "Invalid Key");
    file->dropKeys(catLayout().spec());
    context.close(catName);
    presenter.answerNext(runtime::No);
    // Answering No ends the program instead of rebuilding.
    EXPECT_EQ(endText(catName, catLayout().spec()), "Invalid Key!");
}

TEST_F(OpenTableTest, LayoutThatDiffersEndsWithInvalidFile) {
    context.open(catName, catLayout().spec());
    context.close(catName);
    store::TableSpec older = catLayout().spec();
    // Widening one field makes the requested layout differ from the one stored at creation.
    older.fields[1].width = 30;
    EXPECT_EQ(endText(catName, older), "Invalid File!");
    EXPECT_EQ(presenter.shown().back().title, "Invalid File");
}

TEST_F(OpenTableTest, FileThatIsNotADataFileEndsWithDiskErrorAndIsKept) {
    std::ofstream(path) << "not a price file";
    EXPECT_EQ(endText(catName, catLayout().spec()), "Disk Error");
    EXPECT_EQ(presenter.shown().back().title, "File Access Error");
    // Sixteen bytes is the text written above, so open neither overwrote nor recreated the foreign
    // file.
    EXPECT_EQ(std::filesystem::file_size(path), 16u);
}

TEST_F(OpenTableTest, UncreatableFileEndsWithFileCreationError) {
    // The folder does not exist and open does not create it, so the file cannot be made.
    const std::string name = joinTableName(dir.file("missing-dir/X.TPS"), "CAT_FILE");
    EXPECT_EQ(endText(name, catLayout().spec()), "File Creation Error!");
    EXPECT_EQ(presenter.shown().back().title, "File Creation Error");
}

TEST_F(OpenTableTest, TransactionInterruptedByACrashIsRolledBackOnOpen) {
    {
        OpenedTable<CatRecord> cat(context, catName, catLayout());
        cat.record.CODE = "KEPT";
        ASSERT_TRUE(cat.add().ok());
    }
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        TableContext own;
        OpenedTable<CatRecord> cat(own, catName, catLayout());
        // The child uses its own context and opens a transaction it never commits; the many wide
        // rows give the interrupted transaction a lot to undo.
        cat.table().file().begin();
        for (int i = 0; i < 5000; ++i) {
            cat.record.CODE = "LOST" + std::to_string(i);
            cat.record.NOTES = std::string(200, 'x');
            cat.add();
        }
        // _exit skips destructors, so nothing closes or commits the table.
        _exit(0); // dies inside the transaction, leaving its journal behind
    }
    int status = 0;
    waitpid(child, &status, 0);
    OpenedTable<CatRecord> cat(context, catName, catLayout());
    // Only KEPT survives, and the rollback on open shows no message.
    EXPECT_EQ(cat.records(), 1);
    EXPECT_TRUE(presenter.shown().empty());
}

} // namespace
