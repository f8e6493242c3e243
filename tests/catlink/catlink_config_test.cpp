// Where catlink finds its settings and data, and what it does when they are wrong.
#include "catlink/catlink_settings.h"
#include "catlink_fixture.h"

#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using testsupport::CatlinkRunTest;
using testsupport::runCommand;

// Checks how catlink finds its INI file, which data folder it picks, and how it fails when the
// configuration or data is wrong. The fixture runs the built program on a request and exposes its
// response, its log and the files it leaves behind. Each test writes the INI and the request, runs
// the program, and checks the exit code, the files and the log. This constant is the request the
// tests send, written as CRLF-separated lines.
constexpr const char* kInquiry = "DE HONDA\r\ndI 12345-ABC\r\nd*\r\n";

TEST(CatlinkIni, BesideTheProgramOrForAnInstalledOneInTheUsersConfigurationFolder) {
    // For a program outside the system binary folders, the INI sits beside it under the program's
    // name plus ".ini".
    EXPECT_EQ(catlink::defaultCatlinkIni("/opt/shop/bin/catlink"), "/opt/shop/bin/catlink.ini");
    EXPECT_EQ(catlink::defaultCatlinkIni("/home/ann/pricedex/catlink"),
              "/home/ann/pricedex/catlink.ini");
    // For a program in a system folder, the INI lives under XDG_CONFIG_HOME. When that variable is
    // unset, it falls back to HOME/.config. Both change the environment of the whole test process.
    setenv("XDG_CONFIG_HOME", "/home/ann/.cfg", 1);
    EXPECT_EQ(catlink::defaultCatlinkIni("/usr/bin/catlink"),
              "/home/ann/.cfg/pricedex/catlink.ini");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/bob", 1);
    EXPECT_EQ(catlink::defaultCatlinkIni("/usr/local/bin/catlink"),
              "/home/bob/.config/pricedex/catlink.ini");
}

// The program copied into a folder of its own, with its INI file beside it.
class CatlinkProgramFolderTest : public CatlinkRunTest {
protected:
    // Path of the program copied into a folder of its own, away from the fixture's INI file.
    std::string program = dir.file("prog/catlink");

    void SetUp() override {
        CatlinkRunTest::SetUp();
        fs::create_directories(dir.file("prog"));
        // CATLINK_PROGRAM is the path of the built program, given by the build.
        fs::copy_file(CATLINK_PROGRAM, program);
    }
    int runFromWork(std::string* err = nullptr) {
        // The shell applies redirections in order. 2>&1 sends stderr to the captured output, then
        // stdout goes to /dev/null, so err gets only the error text.
        return runCommand("cd '" + work + "' && '" + program + "' REQ.TXT RESP.TXT 2>&1 >/dev/null",
                          err);
    }
    std::vector<std::string> workFiles() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(work))
            names.push_back(entry.path().filename().string());
        // Sorted because directory_iterator gives no fixed order.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The INI is found from the program's own folder, even though the run starts in the work folder.
TEST_F(CatlinkProgramFolderTest, TheIniBesideTheProgramServesARunStartedFromAnyFolder) {
    fs::copy_file(dir.file("catlink.ini"), dir.file("prog/catlink.ini"));
    writeWork("REQ.TXT", kInquiry);
    ASSERT_EQ(runFromWork(), 0);
    EXPECT_NE(response().find("sD FILTER\r\nsP 0\r\nsS 574\r\nsC 435\r\n"), std::string::npos)
        << response();
    // Nothing of catlink's own is left in the folder it was started from.
    EXPECT_EQ(workFiles(), std::vector<std::string>{"RESP.TXT"});
}

// Exit code 2 with no INI. The message names the INI path that was expected, no INI or data folder
// is created, and the log beside the program says the request was kept.
TEST_F(CatlinkProgramFolderTest, WithoutItsIniARunMakesNoDataFolderAndKeepsTheRequest) {
    writeWork("REQ.TXT", kInquiry);
    std::string err;
    EXPECT_EQ(runFromWork(&err), 2);
    EXPECT_NE(err.find("holds no CTL-FILE.TPS"), std::string::npos) << err;
    EXPECT_NE(err.find(dir.file("prog/catlink.ini")), std::string::npos) << err;
    EXPECT_EQ(workFiles(), std::vector<std::string>{"REQ.TXT"});
    EXPECT_FALSE(fs::exists(dir.file("prog/catlink.ini")));
    EXPECT_NE(contents(dir.file("prog/catlink.log")).find("REQ.TXT is kept"), std::string::npos);
}

// A DATAPATH folder with no control file in it is refused. The folder is not filled, the request
// stays, and no response is written.
TEST_F(CatlinkRunTest, ADataPathWithoutAControlFileIsAnErrorNeverANewDataFolder) {
    fs::create_directories(dir.file("EMPTY"));
    write("catlink.ini", "[DATA]\nDATAPATH=" + dir.file("EMPTY") + "\n");
    std::string err;
    EXPECT_EQ(catlink(kInquiry, &err), 2);
    EXPECT_TRUE(requestKept());
    EXPECT_TRUE(fs::is_empty(dir.file("EMPTY")));
    EXPECT_FALSE(fs::exists(work + "/RESP.TXT"));
    EXPECT_NE(log().find("The data folder " + dir.file("EMPTY") + "/ holds no CTL-FILE.TPS"),
              std::string::npos)
        << log();
}

// With no DATAPATH set, the working folder is used only if it holds data. A failed run leaves the
// INI as it was; a successful one writes the folder back with a trailing slash.
TEST_F(CatlinkRunTest, AnEmptyDataPathTakesTheWorkingFolderOnlyWhenItIsADataFolder) {
    write("catlink.ini", "[DATA]\n");
    EXPECT_EQ(catlink(kInquiry), 2);
    EXPECT_EQ(contents(dir.file("catlink.ini")), "[DATA]\n");
    // Started in the data folder itself, the folder is taken and written back.
    work = dir.file("DATA");
    ASSERT_EQ(catlink(kInquiry), 0);
    EXPECT_NE(contents(dir.file("catlink.ini")).find("DATAPATH = " + dir.file("DATA") + "/"),
              std::string::npos)
        << contents(dir.file("catlink.ini"));
}

TEST_F(CatlinkRunTest, AMissingKorvoStockFileLeavesTheLinkAndAnswersFromThePriceFile) {
    linkToKorvo();
    // After linking, the control file holds the link ID. The test checks that the ID survives when
    // the stock file goes missing.
    const std::string linked = query("DATA/CTL-FILE.TPS", "SELECT LINKED_ID FROM CTL_FILE");
    ASSERT_NE(linked, "100\n");
    fs::rename(dir.file("KORVO/KVSTOCK.TPS"), dir.file("KORVO/KVSTOCK.OLD"));
    // Two inquiries in one run. The single trace checked below proves the missing file is reported
    // once per run, however many parts are asked for.
    ASSERT_EQ(catlink(std::string(kInquiry) + "DE HONDA\r\ndI OLD-1\r\nd*\r\n"), 0);
    EXPECT_NE(response().find("sI 12345-ABC\r\nsD FILTER\r\nsP 0\r\nsS 574\r\nsC 435\r\n"),
              std::string::npos)
        << response();
    EXPECT_EQ(query("DATA/CTL-FILE.TPS", "SELECT LINKED_ID FROM CTL_FILE"), linked);
    EXPECT_EQ(log().find("LINK ERROR"), std::string::npos) << log();
    // One trace for the run, not one per part.
    const std::string text = log();
    const auto first = text.find("KORVO's stock file cannot be opened");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("KORVO's stock file", first + 1), std::string::npos) << text;
    // With the file back, the next run answers from KORVO again.
    fs::rename(dir.file("KORVO/KVSTOCK.OLD"), dir.file("KORVO/KVSTOCK.TPS"));
    // The log is removed first, so an empty log afterwards shows that the run with the stock file
    // back traced nothing.
    fs::remove(dir.file("catlink.log"));
    ASSERT_EQ(catlink(kInquiry), 0);
    EXPECT_EQ(log(), "");
}

} // namespace
