/*
 * Checks IniFile: section and key lookup ignores case, the first of two duplicate keys wins, a
 * missing key gives the supplied default, and a save keeps hand-written comments and untouched
 * sections while adding new keys. A save that cannot write the file returns false instead of
 * throwing.
 */
#include "runtime/ini_file.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

TEST(IniFile, CaseInsensitiveFirstDuplicateWinsAndTheRestIsKept) {
    testsupport::TempDir dir;
    const std::string path = dir.file("pricedex.ini");
    std::ofstream(path) << "; written by hand\n[DATA]\nDATAPATH=/srv/data/\nDatapath=/other/\n"
                           "[Other]\nKeep=me\n";
    {
        // The scope closes this IniFile before the file is read again.
        runtime::IniFile ini(path);
        EXPECT_EQ(ini.get("data", "datapath"), "/srv/data/");
        // A missing key gives back the third argument.
        EXPECT_EQ(ini.get("Data", "LastDataBase", "none"), "none");
        ini.set("Data", "LastDataBase", "/srv/data/SUPPLIER.TPS");
        ASSERT_TRUE(ini.save());
    }
    runtime::IniFile again(path);
    EXPECT_EQ(again.get("DATA", "LASTDATABASE"), "/srv/data/SUPPLIER.TPS");
    EXPECT_EQ(again.get("other", "keep"), "me");
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    EXPECT_NE(text.str().find("; written by hand"), std::string::npos);
}

TEST(IniFile, UnwritableFileIsReportedNotThrown) {
    // No file can be created under this /proc path, so save must report false.
    runtime::IniFile ini("/proc/no-such-dir/pricedex.ini");
    ini.set("DATA", "DATAPATH", "/x/");
    EXPECT_FALSE(ini.save());
}
