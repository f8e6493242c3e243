// Every import can be undone from the command line: the parts come back exactly as
// they were, also after the import was killed; a part changed since is left alone.
#include "support/temp_dir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using testsupport::runCommand;

namespace {

class ImportUndoTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string cli = testsupport::cliProgram();
    std::string priceFile = dir.file("SUPPLIER.TPS");

    void SetUp() override {
        ASSERT_EQ(runCommand(cli + " create '" + priceFile + "'"), 0);
        // Forty parts of the dealer's own, with bins, notes and stock the import must
        // not lose, written by the sqlite3 shell.
        ASSERT_EQ(
            sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
                "INSERT INTO CAT_FILE (CODE, DESC, LIST, COST, BIN, ON_HAND, NOTES, SPARE) "
                "SELECT printf('P%05d', i * 2), 'Old part ' || i, i * 1.5, i, 'B' || i, i * "
                "100, 'note ' || i, 'H' || i FROM n;"),
            "");
    }
    std::string sql(const std::string& statement) {
        std::string out;
        runCommand("sqlite3 '" + priceFile + "' \"" + statement + "\"", &out);
        return out;
    }
    // Every field of every part, the store's revision left out.
    std::string parts() {
        return sql("SELECT CODE, DESC, SELL, SELL2, SELL3, SELL4, SELL5, SELL6, LIST, COST, "
                   "DISC_CODE, TAX_CODE, MARKUP_CODE, SUPER, STATUS, MOVEMENT, MIN_ORDER, "
                   "CLASS_CODE, SPARE, BARCODE, BIN, ON_HAND, NOTES, _pos FROM CAT_FILE ORDER BY "
                   "CODE");
    }
    // A list of `lines` parts P00001 upward: the even ones exist, the odd ones are new.
    void writeList(const std::string& name, int lines) {
        std::ofstream list(dir.file(name), std::ios::binary);
        for (int i = 1; i <= lines; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "P%05d    New description %-6d%8.2f\r\n", i, i,
                          i * 2.25);
            list << line;
        }
    }
    int run(const std::string& args, std::string* out = nullptr) {
        if (out) out->clear();
        return runCommand(
            "cd '" + dir.path().string() + "' && " + cli + " " + args + " 2>/dev/null", out);
    }
    // Its exit status; stderr in `err`.
    int runErr(const std::string& args, std::string& err) {
        const std::string errFile = dir.file("stderr.txt");
        const int status = runCommand("cd '" + dir.path().string() + "' && " + cli + " " + args +
                                      " >/dev/null 2>'" + errFile + "'");
        std::ifstream in(errFile);
        err.assign(std::istreambuf_iterator<char>(in), {});
        return status;
    }
    // Every stored field of every part (the columns as the file has them), the store's
    // revision left out.
    std::string everyField() {
        std::string columns = sql("SELECT group_concat(quote(name), ',') FROM "
                                  "pragma_table_info('CAT_FILE') WHERE name <> '_rev'");
        columns.pop_back();
        std::string out;
        runCommand("sqlite3 '" + priceFile + "' 'SELECT " + columns +
                       " FROM CAT_FILE ORDER BY CODE'",
                   &out);
        return out;
    }
    std::string sha256() {
        std::string out;
        runCommand("sha256sum < '" + priceFile + "'", &out);
        return out;
    }
    // Starts pricedex-cli in the background; the file `name` + ".pid" gets its process
    // id and `name` + ".done" its exit status when it ends.
    void start(const std::string& name, const std::string& args) {
        ASSERT_EQ(runCommand("cd '" + dir.path().string() + "' && ( (" + cli + " " + args +
                             " >/dev/null 2>&1 & echo $! > " + name + ".pid; wait $!; echo $? > " +
                             name + ".done) >/dev/null 2>&1 & )"),
                  0);
    }
    // The exit status of a run from start(), once it has ended (-1 after a minute).
    int finished(const std::string& name) {
        for (int wait = 0; wait < 1200; ++wait) {
            std::ifstream done(dir.file(name + ".done"));
            int status = -1;
            if (done >> status) return status;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    // Waits until `query` answers something other than `unlike` (at most 30 s).
    std::string waitFor(const std::string& query, const std::string& unlike) {
        std::string answer;
        for (int wait = 0; wait < 600 && (answer.empty() || answer == unlike); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Busy while the other process commits: asked again.
            answer.clear();
            runCommand("sqlite3 '" + priceFile + "' \"" + query + "\" 2>/dev/null", &answer);
        }
        return answer;
    }
    static constexpr const char* kMap = " --fields 1:10,11:22,33:8 --map Code=1,Desc=2,List=3";
};

TEST_F(ImportUndoTest, UndoPutsBackEveryFieldAndLeavesPartsChangedSince) {
    const std::string before = parts();
    writeList("list.txt", 60);
    std::string out;
    ASSERT_EQ(run(std::string("import-flat list.txt --into SUPPLIER.TPS") + kMap, &out), 0);
    EXPECT_EQ(out, "read 60 added 30 replaced 30 skipped 0\n");
    ASSERT_EQ(run("imports SUPPLIER.TPS", &out), 0);
    EXPECT_EQ(out.substr(0, 12), "1\tcompleted\t") << out;
    ASSERT_NE(parts(), before);
    // Someone changes one imported part afterwards: the undo leaves it and says so.
    sql("UPDATE CAT_FILE SET BIN = 'MOVED', _rev = _rev + 1 WHERE CODE = 'P00010';");
    EXPECT_EQ(run("undo-import SUPPLIER.TPS", &out), 1);
    EXPECT_EQ(out, "import 1 restored 29 removed 30 left 1\n");
    EXPECT_EQ(sql("SELECT BIN, DESC FROM CAT_FILE WHERE CODE = 'P00010'"),
              "MOVED|New description 10\n");
    ASSERT_EQ(run("undo-import SUPPLIER.TPS 1 --force", &out), 0);
    EXPECT_EQ(out, "import 1 restored 1 removed 0 left 0\n");
    EXPECT_EQ(parts(), before);
    ASSERT_EQ(run("imports SUPPLIER.TPS", &out), 0);
    EXPECT_EQ(out.substr(0, 9), "1\tundone\t") << out;
    EXPECT_EQ(run("undo-import SUPPLIER.TPS 7"), 1); // no such import
}

TEST_F(ImportUndoTest, AnImportKilledHalfWayIsUndoneExactly) {
    const std::string before = parts();
    writeList("big.txt", 400000);
    const std::string pidFile = dir.file("pid");
    ASSERT_EQ(runCommand("cd '" + dir.path().string() + "' && (" + cli +
                         " import-flat big.txt --into SUPPLIER.TPS" + kMap +
                         " >/dev/null 2>&1 & echo $! > '" + pidFile + "')"),
              0);
    // Wait for the first transactions to commit, then kill it without warning.
    std::string written;
    for (int wait = 0; wait < 600 && (written.empty() || written == "0\n"); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        written = sql("SELECT ADDED FROM IMP_LOG WHERE ID = 1");
    }
    ASSERT_EQ(runCommand("kill -9 $(cat '" + pidFile + "')"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::string out;
    ASSERT_EQ(run("imports SUPPLIER.TPS", &out), 0);
    EXPECT_EQ(out.substr(0, 14), "1\tinterrupted\t") << out; // it did not finish
    ASSERT_NE(parts(), before);
    ASSERT_EQ(run("undo-import SUPPLIER.TPS", &out), 0) << out;
    EXPECT_EQ(parts(), before);
}

TEST_F(ImportUndoTest, ADryRunCountsWhatTheImportDoesAndChangesNoByte) {
    writeList("list.txt", 60);
    const std::string copy = dir.file("before.TPS");
    std::filesystem::copy_file(priceFile, copy);
    std::string preview;
    ASSERT_EQ(
        run(std::string("import-flat list.txt --into SUPPLIER.TPS --dry-run") + kMap, &preview), 0);
    EXPECT_EQ(runCommand("cmp '" + priceFile + "' '" + copy + "'"), 0); // not a byte changed
    EXPECT_FALSE(std::filesystem::exists(dir.file("pricedex.ini")));    // nor the date
    EXPECT_EQ(preview.substr(0, preview.find('\n')),
              "would add 30, change 30, leave 0 unchanged, skip 0");
    EXPECT_NE(preview.find("P00002\tList\t1.50\t4.50\t+200.0%"), std::string::npos) << preview;
    std::string out;
    ASSERT_EQ(run(std::string("import-flat list.txt --into SUPPLIER.TPS") + kMap, &out), 0);
    EXPECT_EQ(preview.substr(preview.rfind("dry run: ")), "dry run: " + out);
}

TEST_F(ImportUndoTest, ADryRunWarnsOfPricesReadInCentsAndEmptyColumns) {
    // The supplier now sends prices in cents without a decimal point, read as dollars;
    // and the cost is mapped to a column of blanks.
    {
        std::ofstream list(dir.file("cents.txt"), std::ios::binary);
        for (int i = 1; i <= 60; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "P%05d    New description %-6d%8d\r\n", i, i, i * 225);
            list << line;
        }
    }
    std::string err;
    const std::string errFile = dir.file("warnings.txt");
    ASSERT_EQ(runCommand("cd '" + dir.path().string() + "' && " + cli +
                         " import-flat cents.txt --into SUPPLIER.TPS --dry-run "
                         "--fields 1:10,11:22,33:8,50:5 --map Code=1,Desc=2,List=3,Cost=4 "
                         ">/dev/null 2>'" +
                         errFile + "'"),
              0);
    std::ifstream in(errFile);
    err.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(err.find("same factor (x300)"), std::string::npos) << err;
    EXPECT_NE(err.find("Cost is zero or unreadable in 100%"), std::string::npos) << err;
}

// Every change of a list, cost or sell is kept with where it came from: an import
// (its file), an undo, and what the history command prints.
TEST_F(ImportUndoTest, PriceChangesAreKeptWithTheirSource) {
    writeList("LIST.TXT", 4);
    ASSERT_EQ(run(std::string("import-flat LIST.TXT --into SUPPLIER.TPS") + kMap), 0);
    std::string out;
    ASSERT_EQ(run("history SUPPLIER.TPS --code P00002", &out), 0);
    const std::string header = "CHANGED,SOURCE,STATION,FIELD,OLD,NEW\n";
    ASSERT_EQ(out.substr(0, header.size()), header);
    EXPECT_NE(out.find(",LIST,1.5,4.5\n"), std::string::npos) << out;
    EXPECT_NE(out.find("LIST.TXT,"), std::string::npos) << out;
    EXPECT_EQ(sql("SELECT count(*) FROM PRH_FILE WHERE FIELD <> 'LIST'"), "0\n");
    // A new part has no history; an unchanged price adds none.
    ASSERT_EQ(run("history SUPPLIER.TPS --code P00001", &out), 0);
    EXPECT_EQ(out, header);
    ASSERT_EQ(run("undo-import SUPPLIER.TPS"), 0);
    ASSERT_EQ(run("history SUPPLIER.TPS --code P00002", &out), 0);
    EXPECT_NE(out.find("undo of import 1"), std::string::npos) << out;
    EXPECT_NE(out.find(",LIST,4.5,1.5\n"), std::string::npos) << out;
    // A change by another program writes no history; old rows go after the days kept.
    sql("UPDATE CAT_FILE SET COST = 99 WHERE CODE = 'P00004'; UPDATE PRH_FILE SET CHANGED = "
        "'2001-01-01 00:00:00' WHERE SOURCE LIKE 'undo%'");
    EXPECT_EQ(sql("SELECT count(*) FROM PRH_FILE WHERE FIELD = 'COST'"), "0\n");
    std::ofstream(dir.file("pricedex.ini")) << "[History]\nKeepDays=30\n";
    ASSERT_EQ(run(std::string("import-flat LIST.TXT --into SUPPLIER.TPS") + kMap), 0);
    EXPECT_EQ(sql("SELECT count(*) FROM PRH_FILE WHERE SOURCE LIKE 'undo%'"), "0\n");
    EXPECT_EQ(run("history SUPPLIER.TPS"), 1);
    // Switched off, an undo that puts prices back keeps none.
    std::ofstream(dir.file("pricedex.ini")) << "[History]\nKeep=0\n";
    const std::string rows = sql("SELECT count(*) FROM PRH_FILE");
    ASSERT_EQ(run("undo-import SUPPLIER.TPS"), 0);
    EXPECT_EQ(sql("SELECT count(*) FROM PRH_FILE"), rows);
    EXPECT_EQ(sql("SELECT count(*) FROM CAT_FILE WHERE CODE = 'P00002' AND LIST = 1.5"), "1\n");
}

// After an import, the list and cost prices it moved by more than a chosen per cent.
TEST_F(ImportUndoTest, PriceJumpsListWhatAnImportMovedMoreThanTheChosenPerCent) {
    sql("UPDATE CAT_FILE SET LIST = 13 WHERE CODE = 'P00006'; "
        "UPDATE CAT_FILE SET LIST = 0 WHERE CODE = 'P00004';");
    writeList("LIST.TXT", 6);
    ASSERT_EQ(run(std::string("import-flat LIST.TXT --into SUPPLIER.TPS") + kMap), 0);
    const std::string header = "CODE,FIELD,OLD,NEW,PERCENT\n";
    std::string out;
    ASSERT_EQ(run("price-jumps SUPPLIER.TPS --percent 50", &out), 0);
    EXPECT_EQ(out, header + "P00004,LIST,0,9,new\nP00002,LIST,1.5,4.5,200\n");
    ASSERT_EQ(run("price-jumps SUPPLIER.TPS --import 1 --percent 3", &out), 0);
    EXPECT_EQ(out, header + "P00004,LIST,0,9,new\nP00002,LIST,1.5,4.5,200\n"
                            "P00006,LIST,13,13.5,3.85\n");
    // The undo is not the import: its changes are not in the report.
    ASSERT_EQ(run("undo-import SUPPLIER.TPS"), 0);
    ASSERT_EQ(run("price-jumps SUPPLIER.TPS --percent 50", &out), 0);
    EXPECT_EQ(out, header + "P00004,LIST,0,9,new\nP00002,LIST,1.5,4.5,200\n");
    EXPECT_EQ(run("price-jumps SUPPLIER.TPS --import 2"), 1);
    EXPECT_EQ(run("price-jumps SUPPLIER.TPS --percent abc"), 1);
    EXPECT_EQ(run("price-jumps SUPPLIER.TPS --percent -5"), 1);
}

// Two imports that changed the same parts, undone newest first, leave the file as it
// was before the older one; a part someone changed in between is left and named.
TEST_F(ImportUndoTest, ImportsUndoneNewestFirstPutTheFileBackExactly) {
    const std::string prices = [&] {
        std::string out;
        EXPECT_EQ(run("prices SUPPLIER.TPS", &out), 0);
        return out;
    }();
    const std::string fields = everyField();
    writeList("first.txt", 60);
    ASSERT_EQ(run(std::string("import-flat first.txt --into SUPPLIER.TPS") + kMap), 0);
    {
        // The odd parts the first import added and more, then the even ones it changed.
        std::ofstream list(dir.file("second.txt"), std::ios::binary);
        for (const auto& [first, last] : {std::pair{1, 89}, std::pair{2, 70}})
            for (int i = first; i <= last; i += 2) {
                char line[64];
                std::snprintf(line, sizeof line, "P%05d    Second description%-4d%8.2f\r\n", i, i,
                              i * 3.5);
                list << line;
            }
    }
    ASSERT_EQ(run(std::string("import-flat second.txt --into SUPPLIER.TPS") + kMap), 0);
    std::string out;
    ASSERT_EQ(run("undo-import SUPPLIER.TPS", &out), 0) << out;
    EXPECT_EQ(out, "import 2 restored 65 removed 15 left 0\n");
    ASSERT_EQ(run("undo-import SUPPLIER.TPS", &out), 0) << out;
    EXPECT_EQ(out, "import 1 restored 30 removed 30 left 0\n");
    EXPECT_EQ(everyField(), fields);
    ASSERT_EQ(run("prices SUPPLIER.TPS", &out), 0);
    EXPECT_EQ(out, prices);

    // Someone moves a part after the first import; the second changes it again.
    ASSERT_EQ(run(std::string("import-flat first.txt --into SUPPLIER.TPS") + kMap), 0);
    sql("UPDATE CAT_FILE SET BIN = 'MOVED' WHERE CODE = 'P00030';");
    ASSERT_EQ(run(std::string("import-flat second.txt --into SUPPLIER.TPS") + kMap), 0);
    ASSERT_EQ(run("undo-import SUPPLIER.TPS", &out), 0) << out;
    std::string err;
    EXPECT_EQ(runErr("undo-import SUPPLIER.TPS", err), 1);
    EXPECT_EQ(err, "left as it is (changed since the import): P00030\n");
    EXPECT_EQ(sql("SELECT BIN, DESC FROM CAT_FILE WHERE CODE = 'P00030'"),
              "MOVED|New description 30\n");
    EXPECT_EQ(sql("SELECT count(*) FROM CAT_FILE WHERE DESC NOT LIKE 'Old part %'"), "1\n");
}

// An import another process is running is never undone; once it has ended, it is.
TEST_F(ImportUndoTest, AnImportStillRunningIsNotUndone) {
    const std::string before = parts();
    writeList("big.txt", 100000);
    start("import", std::string("import-flat big.txt --into SUPPLIER.TPS") + kMap);
    ASSERT_EQ(waitFor("SELECT STATE FROM IMP_LOG WHERE ID = 1", ""), "running\n");
    std::string out, err;
    ASSERT_EQ(run("imports SUPPLIER.TPS", &out), 0);
    EXPECT_EQ(out.substr(0, 10), "1\trunning\t") << out;
    EXPECT_EQ(runErr("undo-import SUPPLIER.TPS", err), 1);
    EXPECT_NE(err.find("import 1 is still running (started "), std::string::npos) << err;
    EXPECT_EQ(runErr("undo-import SUPPLIER.TPS 1 --force", err), 1);
    ASSERT_EQ(finished("import"), 0);
    EXPECT_EQ(sql("SELECT STATE, ADDED, REPLACED FROM IMP_LOG"), "completed|99960|40\n");
    EXPECT_EQ(sql("SELECT count(*) FROM CAT_FILE"), "100000\n");
    ASSERT_EQ(run("undo-import SUPPLIER.TPS", &out), 0) << out;
    EXPECT_EQ(out, "import 1 restored 40 removed 99960 left 0\n");
    EXPECT_EQ(parts(), before);
}

// An undo killed part way says so in the log, and the next undo finishes it.
TEST_F(ImportUndoTest, AKilledUndoIsShownPartDoneAndFinishedByTheNext) {
    const std::string before = parts();
    writeList("big.txt", 100000);
    ASSERT_EQ(run(std::string("import-flat big.txt --into SUPPLIER.TPS") + kMap), 0);
    start("undo", "undo-import SUPPLIER.TPS");
    // Kill it once it has committed a batch or two.
    const std::string left = waitFor("SELECT count(*) < 100000 FROM _journal_CAT_FILE", "0\n");
    ASSERT_EQ(left, "1\n");
    ASSERT_EQ(runCommand("kill -9 $(cat '" + dir.file("undo.pid") + "')"), 0);
    ASSERT_NE(finished("undo"), 0);
    const std::string kept = sql("SELECT count(*) FROM _journal_CAT_FILE");
    ASSERT_NE(kept, "0\n") << "the undo ended before it was killed";
    std::string out;
    ASSERT_EQ(run("imports SUPPLIER.TPS", &out), 0);
    EXPECT_EQ(out.substr(0, 14), "1\tpart-undone\t") << out;
    EXPECT_EQ(sql("SELECT STATE FROM IMP_LOG"), "undoing\n");
    ASSERT_NE(parts(), before);
    ASSERT_EQ(run("undo-import SUPPLIER.TPS", &out), 0) << out;
    EXPECT_EQ(sql("SELECT count(*) FROM _journal_CAT_FILE"), "0\n");
    ASSERT_EQ(run("imports SUPPLIER.TPS", &out), 0);
    EXPECT_EQ(out.substr(0, 9), "1\tundone\t") << out;
    EXPECT_EQ(parts(), before);
}

// A write that fails part way: the counts say what the file holds, nothing more.
TEST_F(ImportUndoTest, AnUndoThatFailsCountsOnlyWhatItPutBack) {
    writeList("list.txt", 60);
    ASSERT_EQ(run(std::string("import-flat list.txt --into SUPPLIER.TPS") + kMap), 0);
    const std::string imported = parts();
    sql("CREATE TRIGGER full BEFORE DELETE ON CAT_FILE WHEN OLD.CODE = 'P00031' BEGIN SELECT "
        "RAISE(FAIL, 'database or disk is full'); END;");
    std::string out;
    EXPECT_EQ(run("undo-import SUPPLIER.TPS", &out), 2);
    EXPECT_EQ(out, "import 1 restored 0 removed 0 left 0\n"); // one batch, rolled back
    EXPECT_EQ(parts(), imported);
    ASSERT_EQ(run("imports SUPPLIER.TPS", &out), 0);
    EXPECT_EQ(out.substr(0, 14), "1\tpart-undone\t") << out;
    sql("DROP TRIGGER full;");
    ASSERT_EQ(run("undo-import SUPPLIER.TPS", &out), 0);
    EXPECT_EQ(out, "import 1 restored 30 removed 30 left 0\n");
}

// The same with batches committed before the failing one: what they did is counted.
TEST_F(ImportUndoTest, AnUndoThatFailsLateCountsTheBatchesItCommitted) {
    writeList("big.txt", 100000);
    ASSERT_EQ(run(std::string("import-flat big.txt --into SUPPLIER.TPS") + kMap), 0);
    sql("CREATE TRIGGER full BEFORE DELETE ON CAT_FILE WHEN OLD.CODE = 'P99999' BEGIN SELECT "
        "RAISE(FAIL, 'database or disk is full'); END;");
    std::string out;
    EXPECT_EQ(run("undo-import SUPPLIER.TPS", &out), 2);
    long long restored = -1, removed = -1;
    ASSERT_EQ(
        std::sscanf(out.c_str(), "import 1 restored %lld removed %lld left 0", &restored, &removed),
        2)
        << out;
    EXPECT_EQ(restored, std::stoll(sql("SELECT count(*) FROM CAT_FILE WHERE DESC LIKE 'Old%'")));
    EXPECT_EQ(removed, 100000 - std::stoll(sql("SELECT count(*) FROM CAT_FILE")));
    EXPECT_GT(removed, 0);
    EXPECT_LT(removed, 99960);
}

// Commands that only read, and undos that are refused, leave the file as it was.
TEST_F(ImportUndoTest, ReadingAndRefusingLeaveTheFileByteForByte) {
    const std::string untouched = sha256();
    for (const char* command :
         {"imports SUPPLIER.TPS", "undo-import SUPPLIER.TPS", "undo-import SUPPLIER.TPS 3",
          "history SUPPLIER.TPS --code P00002", "price-jumps SUPPLIER.TPS"}) {
        run(command);
        EXPECT_EQ(sha256(), untouched) << command;
    }
    EXPECT_EQ(sql("SELECT count(*) FROM sqlite_master WHERE name IN ('IMP_LOG', 'PRH_FILE')"),
              "0\n");
    writeList("list.txt", 6);
    ASSERT_EQ(run(std::string("import-flat list.txt --into SUPPLIER.TPS") + kMap), 0);
    const std::string imported = sha256();
    for (const char* command : {"imports SUPPLIER.TPS", "undo-import SUPPLIER.TPS 3",
                                "history SUPPLIER.TPS --code P00002", "price-jumps SUPPLIER.TPS",
                                "price-jumps SUPPLIER.TPS --import 4"}) {
        run(command);
        EXPECT_EQ(sha256(), imported) << command;
    }
}

} // namespace

// Only the newest imports (UndoKept) keep their changes: an older one is never undone,
// also when its changes are still in the file because the setting was lowered since.
TEST_F(ImportUndoTest, AnImportBeyondTheKeptNewestIsNotUndone) {
    // Each list goes further, so that every import changes parts of its own.
    const auto importList = [&](int lines) {
        writeList("list.txt", lines);
        return run(std::string("import-flat list.txt --into SUPPLIER.TPS") + kMap);
    };
    ASSERT_EQ(importList(20), 0);
    ASSERT_EQ(importList(30), 0);
    std::ofstream(dir.file("pricedex.ini")) << "[Import]\nUndoKept=1\n";
    const std::string fields = everyField();
    std::string err;
    EXPECT_EQ(runErr("undo-import SUPPLIER.TPS 1", err), 1);
    EXPECT_NE(err.find("the changes of import 1 are no longer kept"), std::string::npos) << err;
    EXPECT_EQ(everyField(), fields);
    // The next import drops them; the newest is still undone.
    ASSERT_EQ(importList(40), 0);
    EXPECT_EQ(sql("SELECT DISTINCT RUN FROM _journal_CAT_FILE"), "3\n");
    std::string out;
    EXPECT_EQ(run("undo-import SUPPLIER.TPS", &out), 0) << out;
}
