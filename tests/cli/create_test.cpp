#include "cli/command.h"
#include "core/price_file.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

TEST(CreateCommand, CreatesAPriceFileWithDefaultSettingsAndPrintsNothing) {
    testsupport::TempDir dir;
    const std::string path = dir.file("NEW.TPS");
    std::string output;
    EXPECT_EQ(
        testsupport::runCommand(testsupport::cliProgram() + " create '" + path + "' 2>&1", &output),
        0);
    EXPECT_EQ(output, "");
    core::TableContext context;
    core::PriceFile file(context, path);
    EXPECT_EQ(file.SET.records(), 1);
    EXPECT_EQ(file.SET.record.VF9, "List");
    EXPECT_EQ(file.CAT.records(), 0);
}

TEST(CreateCommand, ExistingFileIsLeftAndRefusedAndBadPathIsAnError) {
    testsupport::TempDir dir;
    const std::string path = dir.file("OLD.TPS");
    std::ofstream(path) << "keep me";
    std::ostringstream out, err;
    EXPECT_EQ(cli::runCommandLine({"create", path}, {out, err}), cli::kRefused);
    EXPECT_NE(err.str().find("already exists"), std::string::npos);
    std::stringstream kept;
    kept << std::ifstream(path).rdbuf();
    EXPECT_EQ(kept.str(), "keep me");
    std::ostringstream out2, err2;
    EXPECT_EQ(cli::runCommandLine({"create", dir.file("no/such/dir/X.TPS")}, {out2, err2}),
              cli::kError);
    EXPECT_NE(err2.str().find("File Creation Error"), std::string::npos);
    EXPECT_EQ(out2.str(), "");
    std::ostringstream out3, err3;
    EXPECT_EQ(cli::runCommandLine({"create"}, {out3, err3}), cli::kRefused);
}

} // namespace
