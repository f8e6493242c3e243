/*
 * Fault-injection and kill tests for command-line commands that share one prepared starting
 * folder. makeBaseline prepares that folder once, records its state, and runs the command once
 * without faults on a copy to capture the complete state and output. runFaultPoints reruns the
 * command on fresh copies with one logged I/O point failing, spread over one worker thread per
 * core; runKills reruns it with a SIGKILL after a random delay. judge decides whether the folder a
 * run left is acceptable and hands a failed run in a middle state to judgePartial. Every command
 * goes through runIn, or through killedAfter for kills.
 */
#include "fault_harness.h"

#include "folder_state.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <numeric>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace faulttest {
namespace fs = std::filesystem;
namespace {

// Wraps a value in single quotes for the sh lines built below.
std::string shellQuoted(const std::string& text) {
    return "'" + text + "'";
}

// A crash is never a clean failure: a signal, or a sanitizer's report.
bool crashed(const CommandRun& run) {
    // Negative codes and codes of 128 or more count as crashes. A killed run reports 128 plus its
    // signal, which is why judge skips this check when killed is set.
    return run.status < 0 || run.status >= 128 || run.err.find("Sanitizer") != std::string::npos ||
           run.err.find("runtime error:") != std::string::npos;
}

// Emptying the target first makes each run start from an exact copy of the start folder.
void copyFolder(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

long long partsIn(const fs::path& folder, const std::string& priceFile) {
    const FolderState state = readFolderState(folder);
    const auto parts = state.tables.find(priceFile + "/CAT_FILE");
    // Counts the rows of "<priceFile>/CAT_FILE" in the folder's state; a missing table counts as 0
    // parts.
    return parts == state.tables.end() ? 0 : static_cast<long long>(parts->second.size());
}

// "added N" of the counts an import prints, -1 when it printed none.
long long addedIn(const std::string& out) {
    // From "read 10 added 4", at points to " added "; skipping its 7 characters leaves atoll
    // reading 4. Without a "read " earlier in the output, the result is -1.
    const std::size_t at = out.find(" added ");
    if (at == std::string::npos || out.rfind("read ", at) == std::string::npos) return -1;
    return std::atoll(out.c_str() + at + 7);
}

// What the runs of one case share: the folder it starts from and what a whole run gives.
struct Baseline {
    // Copied afresh for every faulted or killed run, and never written to itself.
    fs::path start;
    FolderState before, complete;
    // The fault-free run, whose stdout a successful faulted run must match exactly.
    CommandRun whole;
};

// Neither the state before nor the whole run's: right only for an import that says it
// stopped and whose undo puts back what was there.
std::string judgePartial(const FaultCase& faultCase, const Baseline& base, const fs::path& run) {
    // A resumable command must reach the complete state once its resume command has run; leftovers
    // are stripped from both sides first.
    if (!faultCase.resume.empty()) {
        const CommandRun resumed = runIn(run, faultCase.resume);
        const FolderState state =
            withoutLeftovers(readFolderState(run), base.before, base.complete);
        if (resumed.status != 0 ||
            state != withoutLeftovers(base.complete, base.before, base.complete))
            return "taken up again, it does not end as a whole run: " + resumed.err +
                   differences(base.complete, state);
        return "";
    }
    // Non-import commands have no undo, so any middle state is wrong for them.
    if (faultCase.priceFile.empty())
        return "the folder is neither as before nor as after a whole run: " +
               differences(base.before, readFolderState(run));
    const CommandRun imports = runIn(run, "$CLI imports " + faultCase.priceFile);
    // The first line of "imports" is taken as the latest import. Its tab-separated status must say
    // interrupted or failed.
    const std::string latest = imports.out.substr(0, imports.out.find('\n'));
    if (latest.find("\tinterrupted\t") == std::string::npos &&
        latest.find("\tfailed\t") == std::string::npos)
        return "a part-written import that imports does not name as stopped: " + latest +
               "; against a whole run: " + differences(base.complete, readFolderState(run));
    const CommandRun undo = runIn(run, "$CLI undo-import " + faultCase.priceFile);
    if (undo.status != 0) return "the undo of the stopped import failed: " + undo.err;
    // Import logs are left out of the comparison, since the undo is allowed to keep its own
    // record.
    const FolderState undone =
        withoutImportLogs(withoutLeftovers(readFolderState(run), base.before, base.complete));
    if (undone != withoutImportLogs(base.before))
        return "the undo did not put back what was there: " +
               differences(withoutImportLogs(base.before), undone);
    return "";
}

// What is wrong with the folder a run left, "" when nothing is. A killed run had no chance
// to say anything: only what it left is judged.
std::string judge(const FaultCase& faultCase, const Baseline& base, const fs::path& run,
                  const CommandRun& result, bool killed = false) {
    if (!killed && crashed(result)) return "it crashed: " + result.err.substr(0, 1500);
    if (std::string broken = integrityProblems(run); !broken.empty())
        return "a data file is damaged: " + broken;
    const FolderState state = readFolderState(run);
    // Exit 0 must mean the full complete state and the same stdout as the whole run. A failure
    // must say why on stderr, unless the run was killed.
    if (result.status == 0) {
        if (state != base.complete)
            return "exit 0 but the folder is not whole: " + differences(base.complete, state);
        if (result.out != base.whole.out) return "exit 0 but it printed " + result.out;
    } else if (result.err.empty() && !killed) {
        return "exit " + std::to_string(result.status) + " without a word on stderr";
    }
    // Example: with 6 parts at the start and "added 4" printed, the price file must hold 10.
    if (const long long added = addedIn(result.out);
        added >= 0 && !faultCase.priceFile.empty() &&
        partsIn(run, faultCase.priceFile) != partsIn(base.start, faultCase.priceFile) + added)
        return "it printed \"added " + std::to_string(added) + "\" but the price file holds " +
               std::to_string(partsIn(run, faultCase.priceFile)) + " parts";
    // A folder as before or as after a whole run is one the next command was seen to work on;
    // an import that stopped before its first record may leave its log empty behind it.
    const FolderState kept = withoutLeftovers(state, base.before, base.complete);
    if (kept == base.before || state == base.complete) return "";
    // An import that failed before its first record may leave only an empty import log behind.
    // That is accepted when "imports" prints nothing.
    if (!faultCase.priceFile.empty() && result.status != 0 &&
        withoutImportLogs(kept) == withoutImportLogs(base.before) &&
        runIn(run, "$CLI imports " + faultCase.priceFile).out.empty())
        return "";
    if (result.status != 0)
        if (std::string partial = judgePartial(faultCase, base, run); !partial.empty())
            return partial;
    // Even an accepted middle state must leave a folder the case's next command works on.
    if (const CommandRun next = runIn(run, faultCase.next); next.status != 0)
        return "the next command fails: " + next.err;
    return "";
}

} // namespace

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each log line's name is the text after its first space. A line with no space yields the whole
// line, because npos + 1 wraps to 0.
std::vector<std::string> pointsOf(const fs::path& log) {
    std::vector<std::string> names;
    std::istringstream lines(contents(log));
    for (std::string line; std::getline(lines, line);)
        names.push_back(line.substr(line.find(' ') + 1));
    return names;
}

CommandRun runIn(const fs::path& folder, const std::string& command,
                 const std::string& environment) {
    // Built once, on the first call, and shared by all worker threads.
    static const std::string programs = "CLI=" + shellQuoted(testsupport::cliProgram()) +
                                        " CATLINK=" + shellQuoted(CATLINK_PROGRAM) +
                                        " WRITE_LINKED_DEMO=" + shellQuoted(WRITE_LINKED_DEMO);
    // The script and stderr files sit beside the folder and are named after it, so each worker's
    // folder has its own. Writing the command to a script leaves its quoting to sh.
    const fs::path script = folder.parent_path() / (folder.filename().string() + ".sh");
    const fs::path err = folder.parent_path() / (folder.filename().string() + ".err");
    std::ofstream(script) << command << "\n";
    const std::string line = "cd " + shellQuoted(folder.string()) + " && " + programs + " " +
                             environment + " sh " + shellQuoted(script.string()) + " 2>" +
                             shellQuoted(err.string());
    CommandRun run;
    run.status = testsupport::runCommand(line, &run.out);
    run.err = contents(err);
    return run;
}

namespace {

// The folder a case starts from and what one whole run of it gives; false (with why in
// `wrong`) when the run without faults fails.
bool makeBaseline(const FaultCase& faultCase, const fs::path& work, const std::string& environment,
                  Baseline& base, std::vector<std::string>& wrong) {
    // The fault-free run works on a separate copy, "counted", so start keeps the untouched state.
    // In fault mode, environment names the log that lists the points that run meets.
    base.start = work / "start";
    fs::create_directories(base.start);
    faultCase.prepare(base.start);
    base.before = readFolderState(base.start);
    const fs::path counted = work / "counted";
    copyFolder(base.start, counted);
    base.whole = runIn(counted, faultCase.command, environment);
    if (base.whole.status != 0) {
        wrong.push_back(faultCase.name + ": the run without faults failed: " + base.whole.err);
        return false;
    }
    base.complete = readFolderState(counted);
    return true;
}

} // namespace

// Groups indices by point name; each kind gets max(2, most × its count / total). Example: of 100
// names, 90 writes with most = 70 get a share of 63, taken at step × 89 / 62, which runs from
// index 0 to 89. A kind no larger than its share is taken whole. Since places.size() > share ≥ 2,
// the divisor is never 0.
std::vector<std::size_t> samplePoints(const std::vector<std::string>& names, std::size_t most) {
    std::map<std::string, std::vector<std::size_t>> byKind;
    for (std::size_t at = 0; at < names.size(); ++at)
        byKind[names[at]].push_back(at);
    std::vector<std::size_t> taken;
    for (const auto& [kind, places] : byKind) {
        const std::size_t share =
            std::max<std::size_t>(2, most * places.size() / std::max<std::size_t>(1, names.size()));
        if (places.size() <= share) {
            taken.insert(taken.end(), places.begin(), places.end());
            continue;
        }
        for (std::size_t step = 0; step < share; ++step)
            taken.push_back(places[step * (places.size() - 1) / (share - 1)]);
    }
    std::sort(taken.begin(), taken.end());
    taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
    return taken;
}

// Each tried index gives two runs. Even slots fail once and odd slots fail persistently, and the
// point number is index + 1. Example: tried = {0, 5} gives point 1 once, point 1 persistent, point
// 6 once, point 6 persistent.
FaultTally runFaultPoints(const FaultCase& faultCase, const PointChoice& chosen) {
    FaultTally tally;
    testsupport::TempDir work;
    Baseline base;
    const fs::path log = work.path() / "points.log";
    if (!makeBaseline(faultCase, work.path(), "PRICEDEX_FAULT_LOG=" + shellQuoted(log.string()),
                      base, tally.wrong))
        return tally;
    const std::vector<std::string> points = pointsOf(log);
    std::vector<std::size_t> tried(points.size());
    std::iota(tried.begin(), tried.end(), std::size_t{0});
    if (chosen) tried = chosen(points);
    // Both modes of every point tried, shared out among as many workers as there are cores,
    // each with a folder of its own.
    std::atomic<std::size_t> nextRun{0};
    std::mutex tallied;
    const auto workThrough = [&](unsigned worker) {
        const fs::path run = work.path() / ("run-" + std::to_string(worker));
        // The atomic increment hands every run slot to exactly one worker.
        for (std::size_t at; (at = nextRun++) < tried.size() * 2;) {
            const std::size_t point = tried[at / 2] + 1;
            const std::string mode = at % 2 ? "persistent" : "once";
            copyFolder(base.start, run);
            const CommandRun result =
                runIn(run, faultCase.command,
                      "ASAN_OPTIONS=detect_leaks=0 PRICEDEX_FAULT_AT=" + std::to_string(point) +
                          " PRICEDEX_FAULT_MODE=" + mode);
            const std::string why = judge(faultCase, base, run, result);
            // Only the tally updates are locked; judging runs in parallel.
            const std::lock_guard<std::mutex> hold(tallied);
            ++tally.tried;
            if (!why.empty())
                tally.wrong.push_back(faultCase.name + " point " + std::to_string(point) + " (" +
                                      points[point - 1] + ", " + mode + "): " + why);
        }
    };
    std::vector<std::thread> workers;
    // hardware_concurrency may return 0, hence at least one worker.
    for (unsigned worker = 0; worker < std::max(1u, std::thread::hardware_concurrency()); ++worker)
        workers.emplace_back(workThrough, worker);
    for (std::thread& worker : workers)
        worker.join();
    // Sorted so the report does not depend on thread timing.
    std::sort(tally.wrong.begin(), tally.wrong.end());
    return tally;
}

namespace {

// Starts `command` in `folder`, kills its whole process group with SIGKILL after `delay`, and
// waits for it; the run's status is the signal's.
CommandRun killedAfter(const fs::path& folder, const std::string& command,
                       std::chrono::microseconds delay) {
    // Both parent and child call setpgid, so the group exists whichever runs first. kill(-child)
    // then reaches sh and everything it started. If exec fails, the child exits with 127. The
    // status is the exit code or 128 plus the signal, so SIGKILL gives 137.
    const fs::path script = folder.parent_path() / "killed.sh";
    std::ofstream(script) << "cd '" << folder.string() << "' && " << command
                          << " >/dev/null 2>&1\n";
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        ::setenv("CLI", testsupport::cliProgram().c_str(), 1);
        ::setenv("CATLINK", CATLINK_PROGRAM, 1);
        ::setenv("WRITE_LINKED_DEMO", WRITE_LINKED_DEMO, 1);
        ::execl("/bin/sh", "sh", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::setpgid(child, child);
    std::this_thread::sleep_for(delay);
    ::kill(-child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), "", ""};
}

} // namespace

KillTally runKills(const FaultCase& faultCase, int runs, unsigned seed) {
    KillTally tally;
    testsupport::TempDir work;
    Baseline base;
    // Timing starts before makeBaseline, so the delays span preparation as well as the whole run.
    // The fixed seed makes the same delays each time.
    const auto started = std::chrono::steady_clock::now();
    if (!makeBaseline(faultCase, work.path(), "", base, tally.wrong)) return tally;
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> moment(0, whole.count());
    const fs::path run = work.path() / "run";
    for (int attempt = 0; attempt < runs; ++attempt) {
        copyFolder(base.start, run);
        const CommandRun result =
            killedAfter(run, faultCase.command, std::chrono::microseconds(moment(random)));
        ++tally.runs;
        // Damaged files are counted on their own, besides any wrong outcome judge reports.
        if (!integrityProblems(run).empty()) ++tally.corrupt;
        if (const std::string why = judge(faultCase, base, run, result, true); !why.empty()) {
            ++tally.wrongRestores;
            tally.wrong.push_back(faultCase.name + " kill " + std::to_string(attempt + 1) + ": " +
                                  why);
        }
    }
    return tally;
}

} // namespace faulttest
