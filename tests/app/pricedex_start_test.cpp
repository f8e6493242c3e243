/*
 * Starts the real program as a child process and checks what it does on disk and on SIGTERM. Each
 * test makes a scratch directory, forks the program into a working directory with its own
 * configuration home, and waits for the DTF table file as the sign that start-up has finished. It
 * then reads the tables and ini files the program wrote, using the same table classes the program
 * uses. The first test also starts a second copy, which must end with code 0 while the first keeps
 * running. The second test leaves a question open at start-up before sending the signal.
 */
#include "documents/document_types.h"
#include "import/engine/import_log.h"
#include "linked/link_table.h"
#include "pricefile/open_table.h"
#include "pricefile/price_file.h"
#include "pricefile/table_names.h"
#include "runtime/ini_file.h"
#include "support/temp_dir.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Starts the real program in `workingDir` without a display.
pid_t startProgram(const std::string& workingDir, const std::string& configHome) {
    // In the child, exit codes 90 and 91 tell a failed chdir apart from a failed exec, so the
    // parent sees which step broke. The parent gets the child's pid, or -1 when fork itself fails.
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(workingDir.c_str()) != 0) _exit(90);
        // The offscreen platform lets the program build its windows without a display.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // The program's own state ini goes under this directory, which is where the tests later
        // read config/pricedex/pricedex.ini.
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        execl(PRICEDEX_PROGRAM, PRICEDEX_PROGRAM, static_cast<char*>(nullptr));
        _exit(91);
    }
    return child;
}

// Waits at most `limit` for the process to end; its exit code, or -1 when it still runs.
int waitForExit(pid_t child, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // The exit status is polled without blocking every 50 ms until the deadline. A process killed
    // by a signal rather than exiting reports 128.
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

bool waitForFile(const std::string& path, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // A final exists() check follows the loop, so a file that appears just as the deadline passes
    // still counts.
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return std::filesystem::exists(path);
}

TEST(PricedexProgram, StartsInAnEmptyDirectoryRunsAloneAndClosesCleanlyOnSigterm) {
    testsupport::TempDir dir;
    const std::string work = dir.file("work");
    std::filesystem::create_directories(work);
    const pid_t program = startProgram(work, dir.file("config"));
    // The program creates DTF-FILE.TPS during start-up, so its presence means start-up has got at
    // least that far. The extra second gives it time to finish or to fail on its own.
    ASSERT_TRUE(waitForFile(work + "/DTF-FILE.TPS", std::chrono::seconds(30)));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_EQ(waitForExit(program, std::chrono::seconds(0)), -1) << "the program ended by itself";

    // Started in an empty directory, the program writes its data path as the working directory
    // with a trailing slash.
    EXPECT_EQ(runtime::IniFile(work + "/pricedex.ini").get("DATA", "DATAPATH"), work + "/");
    // The system table names must point at the working directory before LNK_FILE and DTF_FILE are
    // opened, or other files would be read.
    core::setSystemTableNames(work);
    core::TableContext context;
    core::OpenedTable<linked::LnkRecord> lnk(context, core::systemTableName("LNK_FILE"),
                                             linked::lnkLayout());
    EXPECT_EQ(lnk.records(), 5);
    core::OpenedTable<documents::DtfRecord> dtf(context, core::systemTableName("DTF_FILE"),
                                                documents::dtfLayout());
    EXPECT_EQ(dtf.records(), 2);
    EXPECT_TRUE(std::filesystem::exists(work + "/CTL-FILE.TPS"));

    // The second copy shares the working and configuration directories and must exit by itself
    // with 0, leaving the first copy running.
    const pid_t second = startProgram(work, dir.file("config"));
    EXPECT_EQ(waitForExit(second, std::chrono::seconds(20)), 0);
    EXPECT_EQ(waitForExit(program, std::chrono::seconds(0)), -1)
        << "the first copy must keep running";

    // A clean SIGTERM exit gives code 0 and saves the main frame's geometry, including a "No" for
    // Maximize.
    kill(program, SIGTERM);
    EXPECT_EQ(waitForExit(program, std::chrono::seconds(20)), 0);
    const runtime::IniFile state(dir.file("config/pricedex/pricedex.ini"));
    EXPECT_TRUE(state.has("MainAppFrame", "XPosit"));
    EXPECT_EQ(state.get("MainAppFrame", "Maximize"), "No");
}

// A price file with one part and an import into it that never finished, so that
// opening it asks whether to undo the import.
void writePriceFileWithAnUnfinishedImport(const std::string& path) {
    core::TableContext context;
    core::PriceFile file(context, path);
    file.CAT.record = core::CatRecord{};
    file.CAT.record.CODE = "A1";
    file.CAT.record.DESC = "PART A1";
    ASSERT_TRUE(file.CAT.add().ok());
    import::ImportLog log(context, file.CAT);
    // The log object goes out of scope without close, so the price file keeps an import marked as
    // still open.
    ASSERT_TRUE(log.open("parts.csv").ok()); // never closed: as if the import was killed
}

TEST(PricedexProgram, SigtermWhileAQuestionIsOpenEndsCleanly) {
    testsupport::TempDir dir;
    const std::string work = dir.file("work");
    std::filesystem::create_directories(work);
    const std::string priceFile = work + "/SHOP.TPS";
    writePriceFileWithAnUnfinishedImport(priceFile);
    {
        runtime::IniFile ini(work + "/pricedex.ini");
        ini.set("DATA", "DATAPATH", work + "/");
        // LastDataBase makes the program reopen SHOP.TPS at start-up, which is what raises the
        // undo-import question.
        ini.set("Data", "LastDataBase", priceFile);
        ASSERT_TRUE(ini.save());
    }
    const pid_t program = startProgram(work, dir.file("config"));
    ASSERT_TRUE(waitForFile(work + "/DTF-FILE.TPS", std::chrono::seconds(30)));
    // The two seconds let the program reach the open question before the signal is sent.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_EQ(waitForExit(program, std::chrono::seconds(0)), -1) << "the program ended by itself";

    kill(program, SIGTERM);
    EXPECT_EQ(waitForExit(program, std::chrono::seconds(20)), 0);
    const runtime::IniFile state(dir.file("config/pricedex/pricedex.ini"));
    EXPECT_TRUE(state.has("MainAppFrame", "XPosit"));
    core::TableContext context;
    core::PriceFile file(context, priceFile);
    file.CAT.record.CODE = "A1";
    // The part A1 must still be there, because the signal ends the program without answering the
    // question.
    EXPECT_TRUE(file.CAT.get(file.CAT.key("K_CODE")).ok()) << "the part is still there";
}

} // namespace
