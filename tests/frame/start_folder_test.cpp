#include "frame/start_folder.h"
#include "runtime/ini_file.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// An installed program started from the home folder (or "/") asks once for the shared
// data folder and then starts there; a start folder of its own is used as always.
TEST(StartFolderTest, TheHomeFolderAsksOnceThenStartsInTheChosenDataFolder) {
    testsupport::TempDir dir;
    const std::string home = dir.file("home"), state = dir.file("home/.config/pricedex/p.ini");
    fs::create_directories(home);
    EXPECT_EQ(core::startFolder(home, home, state), std::nullopt);
    EXPECT_EQ(core::startFolder("/", home, state), std::nullopt);

    const std::string shared = dir.file("home/Documents/pricedex");
    EXPECT_FALSE(core::adoptDataFolder("Documents/pricedex", state).empty()); // not a whole path
    ASSERT_EQ(core::adoptDataFolder(shared, state), "");
    EXPECT_EQ(runtime::IniFile(shared + "/pricedex.ini").get("DATA", "DATAPATH"), shared + "/");
    EXPECT_EQ(core::startFolder(home, home, state), shared);
    // The folder chosen was lost (a share not mounted): ask again.
    fs::remove(shared + "/pricedex.ini");
    EXPECT_EQ(core::startFolder(home, home, state), std::nullopt);

    // Another station's settings in a shared folder are kept.
    const std::string other = dir.file("server/shop");
    fs::create_directories(other);
    std::ofstream(other + "/pricedex.ini") << "[DATA]\nDATAPATH=/srv/shop/\n";
    ASSERT_EQ(core::adoptDataFolder(other, state), "");
    EXPECT_EQ(runtime::IniFile(other + "/pricedex.ini").get("DATA", "DATAPATH"), "/srv/shop/");
    EXPECT_EQ(core::startFolder(home, home, state), other);

    // A home folder holding pricedex.ini, and any other start folder, stay as they were.
    const std::string work = dir.file("work");
    fs::create_directories(work);
    EXPECT_EQ(core::startFolder(work, home, state), work);
    std::ofstream(home + "/pricedex.ini") << "[DATA]\n";
    EXPECT_EQ(core::startFolder(home, home, state), home);

    // A folder that cannot be made is told, and nothing is remembered.
    std::ofstream(dir.file("plainfile")) << "x";
    EXPECT_FALSE(core::adoptDataFolder(dir.file("plainfile/sub"), dir.file("s2.ini")).empty());
    EXPECT_FALSE(fs::exists(dir.file("s2.ini")));
}

} // namespace
