/*
 * Runs the create and demo commands in two ways: as a child process through the shell, and
 * in-process through cli::runCommandLine. It then reads back what they wrote, using
 * core::PriceFile or the system control table. Each test works inside its own testsupport::TempDir
 * and builds every path with dir.file, so a file can only exist there if the command under test
 * wrote it.
 */
#include "cli/command.h"
#include "pricefile/price_file.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

TEST(CreateCommand, CreatesAPriceFileWithDefaultSettingsAndPrintsNothing) {
    testsupport::TempDir dir;
    const std::string path = dir.file("NEW.TPS");
    std::string output;
    // 2>&1 folds stderr into the captured output, so the empty string checked below means neither
    // stream printed anything.
    EXPECT_EQ(
        testsupport::runCommand(testsupport::cliProgram() + " create '" + path + "' 2>&1", &output),
        0);
    EXPECT_EQ(output, "");
    core::TableContext context;
    core::PriceFile file(context, path);
    // A fresh file holds exactly one settings record, whose VF9 is List, and no parts.
    EXPECT_EQ(file.SET.records(), 1);
    EXPECT_EQ(file.SET.record.VF9, "List");
    EXPECT_EQ(file.CAT.records(), 0);
}

TEST(CreateCommand, ExistingFileIsLeftAndRefusedAndBadPathIsAnError) {
    testsupport::TempDir dir;
    const std::string path = dir.file("OLD.TPS");
    // Plain text that is no price file: create must refuse because the path exists, without
    // reading it, and leave these bytes as they were.
    std::ofstream(path) << "keep me";
    std::ostringstream out, err;
    EXPECT_EQ(cli::runCommandLine({"create", path}, {out, err}), cli::kRefused);
    EXPECT_NE(err.str().find("already exists"), std::string::npos);
    std::stringstream kept;
    kept << std::ifstream(path).rdbuf();
    EXPECT_EQ(kept.str(), "keep me");
    std::ostringstream out2, err2;
    // The parent folders do not exist, so creation fails outright. That gives kError rather than
    // kRefused, and nothing reaches out2.
    EXPECT_EQ(cli::runCommandLine({"create", dir.file("no/such/dir/X.TPS")}, {out2, err2}),
              cli::kError);
    EXPECT_NE(err2.str().find("File Creation Error"), std::string::npos);
    EXPECT_EQ(out2.str(), "");
    std::ostringstream out3, err3;
    // A create with no path at all is a refusal, not an error.
    EXPECT_EQ(cli::runCommandLine({"create"}, {out3, err3}), cli::kRefused);
}

} // namespace

#include "pricefile/control_table.h"
#include "pricefile/option_flags.h"
#include "pricefile/table_names.h"
#include "runtime/ini_file.h"

namespace {

TEST(DemoCommand, WritesADemoPriceFileAndPreparesTheDirectoryToOpenIt) {
    testsupport::TempDir dir;
    std::string output;
    // The cd makes the temp folder the working directory that receives DEMO.TPS and pricedex.ini.
    // XDG_CONFIG_HOME points the configuration folder into the temp folder as well.
    ASSERT_EQ(testsupport::runCommand("cd '" + dir.path().string() + "' && XDG_CONFIG_HOME='" +
                                          dir.file("cfg") + "' " + testsupport::cliProgram() +
                                          " demo DEMO.TPS --parts 60 2>&1",
                                      &output),
              0)
        << output;
    core::TableContext context;
    core::PriceFile file(context, dir.file("DEMO.TPS"));
    EXPECT_EQ(file.CAT.records(), 60);
    file.CAT.setKey(file.CAT.key("K_CODE"));
    int withNotes = 0, superseded = 0;
    // Walks every part in K_CODE order, counting those with notes and those naming a superseding
    // part. Among its 60 parts, demo must produce at least one of each.
    while (file.CAT.next()) {
        withNotes += !file.CAT.record.NOTES.empty();
        superseded += !file.CAT.record.SUPER.empty();
    }
    EXPECT_GT(withNotes, 0);
    EXPECT_GT(superseded, 0);
    EXPECT_EQ(runtime::IniFile(dir.file("pricedex.ini")).get("Data", "LastDataBase"),
              dir.file("DEMO.TPS"));
    // System table names are resolved against the temp folder, where demo wrote CTL_FILE.
    core::setSystemTableNames(dir.path().string());
    core::OpenedTable<core::CtlRecord> ctl(context, core::systemTableName("CTL_FILE"),
                                           core::ctlLayout());
    ctl.setKey(-1);
    ASSERT_TRUE(ctl.next().ok());
    EXPECT_EQ(core::flagAt(ctl.record.OPTIONS, 47), 0);
    EXPECT_EQ(core::flagAt(ctl.record.OPTIONS, 50), 1);
    output.clear();
    // A second demo onto the now existing DEMO.TPS must exit with status 1.
    EXPECT_EQ(testsupport::runCommand("cd '" + dir.path().string() + "' && " +
                                          testsupport::cliProgram() + " demo DEMO.TPS 2>&1",
                                      &output),
              1);
}

} // namespace
