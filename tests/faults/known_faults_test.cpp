// Faults found before the harness, each kept as the point where it showed.

#include "fault_harness.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using faulttest::contents;
using faulttest::runIn;

// The number of the first point named `name` that `command` meets in `folder`.
int firstPoint(const fs::path& folder, const std::string& command, const std::string& name) {
    const fs::path log = folder.parent_path() / "points.log";
    fs::remove(log);
    runIn(folder, command, "PRICEDEX_FAULT_LOG='" + log.string() + "'");
    const auto points = faulttest::pointsOf(log);
    const auto found = std::find(points.begin(), points.end(), name);
    return found == points.end() ? 0 : static_cast<int>(found - points.begin()) + 1;
}

// A data folder with an empty price file and a list of one part for it.
void withOnePartToImport(const fs::path& folder) {
    fs::create_directories(folder);
    ASSERT_EQ(runIn(folder, "$CLI init-data --data DATA && $CLI create SUPPLIER.TPS").status, 0);
    std::ofstream(folder / "NEW.CSV") << "A-1,FIRST,1.00\n";
    std::ofstream(folder / "pricedex.ini")
        << "[DATA]\nDATAPATH=" << (folder / "DATA").string() << "\n[Other]\nKept=yes\n";
}

TEST(KnownFaults, AFullDiskWhileAnImportNotesItsDateFailsTheImportAndKeepsTheSettingsWhole) {
    testsupport::TempDir dir;
    const std::string import =
        "$CLI import-csv NEW.CSV --into SUPPLIER.TPS --map Code=1,Desc=2,List=3";
    withOnePartToImport(dir.path() / "counted");
    const int point = firstPoint(dir.path() / "counted", import, "ini write");
    ASSERT_GT(point, 0);
    for (const std::string mode : {"once", "persistent"}) {
        const fs::path folder = dir.path() / mode;
        withOnePartToImport(folder);
        const std::string settings = contents(folder / "pricedex.ini");
        ASSERT_FALSE(settings.empty());
        const auto run =
            runIn(folder, import,
                  "PRICEDEX_FAULT_AT=" + std::to_string(point) + " PRICEDEX_FAULT_MODE=" + mode);
        EXPECT_EQ(run.status, 2) << mode;
        EXPECT_NE(run.err.find("its date could not be noted"), std::string::npos) << run.err;
        EXPECT_EQ(contents(folder / "pricedex.ini"), settings) << mode;
    }
}

// The last point of a demo is its own note of the file in the settings, after the start-up has
// made the folder's system files: failing there, and from there on, used to leave the demo file
// behind, and the same command then refused it as already there.
int lastPoint(const fs::path& folder, const std::string& command) {
    const fs::path log = folder.parent_path() / "points.log";
    fs::remove(log);
    runIn(folder, command, "PRICEDEX_FAULT_LOG='" + log.string() + "'");
    return static_cast<int>(faulttest::pointsOf(log).size());
}

TEST(KnownFaults, ADemoThatFailsAtItsLastWriteLeavesNoFileAndCanBeRunAgain) {
    testsupport::TempDir dir;
    const std::string demo = "$CLI demo DEMO.TPS --parts 3";
    for (const char* name : {"counted", "failed"}) {
        fs::create_directories(dir.path() / name);
        ASSERT_EQ(runIn(dir.path() / name, "$CLI init-data --data DATA").status, 0);
    }
    const int point = lastPoint(dir.path() / "counted", demo);
    ASSERT_GT(point, 0);
    const fs::path folder = dir.path() / "failed";
    const auto failed = runIn(folder, demo,
                              "PRICEDEX_FAULT_AT=" + std::to_string(point) +
                                  " PRICEDEX_FAULT_MODE=persistent ASAN_OPTIONS=detect_leaks=0");
    EXPECT_NE(failed.status, 0);
    EXPECT_FALSE(failed.err.empty());
    EXPECT_FALSE(fs::exists(folder / "DEMO.TPS"));
    const auto again = runIn(folder, demo);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(fs::exists(folder / "DEMO.TPS"));
}

} // namespace
