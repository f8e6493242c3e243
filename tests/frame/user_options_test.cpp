/*
 * Checks the logic beneath the options dialog and window state without a GUI. Option boxes are
 * read from the CTL_FILE OPTIONS string and saved back without losing a change made through
 * another context; placements need every value; the stored list layout gives way when the built-in
 * layout changes; and column widths are read back only when they match the columns shown.
 */
#include "forms/window_state.h"
#include "frame/user_options.h"
#include "pricefile/open_table.h"
#include "pricefile/option_flags.h"
#include "pricefile/table_names.h"
#include "runtime/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace core;

TEST(UserOptions, BoxesMapToTheirPositionsAndSaveKeepsOtherStationsChanges) {
    testsupport::TempDir dir;
    setSystemTableNames(dir.path().string());
    // The two contexts stand for two stations that each hold the same CTL_FILE record.
    TableContext mine, theirs;
    OpenedTable<CtlRecord> ctl(mine, systemTableName("CTL_FILE"), ctlLayout());
    // Fifty 'Y' flags set every position; disablePrintPreview still reads false, so its flag holds
    // the opposite of the box.
    ctl.record.OPTIONS = std::string(50, 'Y');
    ASSERT_TRUE(ctl.add().ok());
    const UserOptionBoxes opened = optionBoxesFrom(ctl.record.OPTIONS);
    EXPECT_TRUE(opened.disableTooltips);
    EXPECT_FALSE(opened.disablePrintPreview);
    {
        // The other context changes NAME and writes the record, which leaves ctl's buffer behind
        // the table.
        OpenedTable<CtlRecord> other(theirs, systemTableName("CTL_FILE"), ctlLayout());
        other.setKey(-1);
        ASSERT_TRUE(other.next().ok());
        other.record.NAME = "Changed elsewhere";
        ASSERT_TRUE(other.put().ok());
    }
    UserOptionBoxes edited = opened;
    edited.disableTooltips = false;
    edited.disablePrintPreview = true;
    edited.noLineAmounts = false;
    edited.hideUpdateLinkedPrices = false;
    // saveOptionBoxes receives both the boxes as opened and as edited. Reading the record back
    // shows both NAME from the other station and the edited flags.
    ASSERT_TRUE(saveOptionBoxes(ctl, opened, edited).ok());
    ctl.setKey(-1);
    ASSERT_TRUE(ctl.next().ok());
    EXPECT_EQ(ctl.record.NAME, "Changed elsewhere");
    EXPECT_EQ(flagAt(ctl.record.OPTIONS, 49), 0);
    EXPECT_EQ(flagAt(ctl.record.OPTIONS, 50), 0);
    EXPECT_EQ(flagAt(ctl.record.OPTIONS, 8), 0);
    EXPECT_EQ(flagAt(ctl.record.OPTIONS, 46), 0);
    EXPECT_EQ(flagAt(ctl.record.OPTIONS, 7), 1);
    EXPECT_EQ(optionBoxesFrom(ctl.record.OPTIONS), edited);
}

TEST(WindowState, PlacementNeedsAllValuesAndListLayoutFollowsTheBuiltInOne) {
    testsupport::TempDir dir;
    const std::string ini = dir.file("cfg/pricedex.ini");
    // An ini that does not exist yet holds no placement.
    EXPECT_FALSE(readPlacement(ini, "UpdateSET_File", true).geometry);
    ASSERT_TRUE(writePlacement(ini, "UpdateSET_File", {40, 50, 600, 400, true}));
    // The section is found with different letter case.
    RestoredPlacement restored = readPlacement(ini, "updateset_file", true);
    ASSERT_TRUE(restored.geometry);
    EXPECT_EQ(restored.geometry->width, 600);
    EXPECT_TRUE(restored.maximized);
    runtime::IniFile edit(ini);
    edit.set("UpdateSET_File", "Width", "0");
    ASSERT_TRUE(edit.save());
    // A width of 0 is refused only when the third argument is true.
    EXPECT_FALSE(readPlacement(ini, "UpdateSET_File", true).geometry);
    EXPECT_TRUE(readPlacement(ini, "UpdateSET_File", false).geometry);

    // With nothing stored, the built-in layout is returned.
    EXPECT_EQ(chooseListFormat(ini, "MainDisplayScreen", "?Browse:1", "v1"), "v1");
    ASSERT_TRUE(storeListFormat(ini, "MainDisplayScreen", "?Browse:1", "mine"));
    EXPECT_EQ(chooseListFormat(ini, "MainDisplayScreen", "?Browse:1", "v1"), "mine");
    // Once the built-in layout changes from v1 to v2, the stored "mine" gives way, and v2 is
    // recorded as the new Original.
    EXPECT_EQ(chooseListFormat(ini, "MainDisplayScreen", "?Browse:1", "v2"), "v2");
    EXPECT_EQ(runtime::IniFile(ini).get("MainDisplayScreen", "Original?Browse:1"), "v2");
}

TEST(WindowState, ColumnWidthsReadBackOnlyWhenWholeForTheColumnsShown) {
    EXPECT_EQ(columnWidthsFormat({120, 240, 80}), "120,240,80");
    EXPECT_EQ(columnWidthsFrom("120,240,80", 3), (std::vector<int>{120, 240, 80}));
    EXPECT_EQ(columnWidthsFrom(columnWidthsFormat({7}), 1), (std::vector<int>{7}));
    EXPECT_EQ(columnWidthsFrom("120,240", 3), std::nullopt); // a column more since
    EXPECT_EQ(columnWidthsFrom("120,0,80", 3), std::nullopt);
    EXPECT_EQ(columnWidthsFrom("120,wide,80", 3), std::nullopt);
    // Zero columns with empty text give an empty list, while two columns with empty text give
    // none.
    EXPECT_EQ(columnWidthsFrom("", 0), std::vector<int>{});
    EXPECT_EQ(columnWidthsFrom("", 2), std::nullopt);
}
