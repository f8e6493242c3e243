#pragma once

// Runs one command once per I/O point it meets, with that point failing (once, and from then
// on), each time on a fresh copy of the same folder, and checks what the run left: an honest
// exit code, whole data files, a state that is the one before or the one after a complete run
// (or an interrupted import that its undo puts back), counts that say what the files hold, and
// a folder the next command works on.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace faulttest {

struct FaultCase {
    std::string name;    // how the figures name it: "import-csv"
    std::string command; // a shell command run in the folder, with $CLI and $CATLINK set
    // Makes the folder the command starts from (run once; each run gets a copy).
    std::function<void(const std::filesystem::path& folder)> prepare;
    std::string priceFile; // the price file an import writes into, "" for other commands
    std::string next = "$CLI imports SUPPLIER.TPS"; // must work after every run
    // For a command that can be taken up again where it stopped (an undo, a send that left
    // its order finalised): what does so; the folder must then be as after a whole run.
    std::string resume = "";
    // Cases run only by scripts/fault-test: those whose faults are still open.
    bool inCi = true;
};

struct FaultTally {
    int tried = 0;                  // runs with a point failing
    std::vector<std::string> wrong; // what was wrong, one line per run
};

// Tries the points `chosen` picks of those a whole run meets (every one by default).
using PointChoice = std::function<std::vector<std::size_t>(const std::vector<std::string>& names)>;
FaultTally runFaultPoints(const FaultCase& faultCase, const PointChoice& chosen = {});

// At most about `most` of the points named `names` (in the order a run meets them, numbered from
// 0): every kind of point keeps its first and its last, and the others are taken at even steps
// through each kind, so that a long run is tried at its start, its end and through its middle.
std::vector<std::size_t> samplePoints(const std::vector<std::string>& names, std::size_t most);

// The whole of `file` ("" when it cannot be read), and the names of the points a run with
// PRICEDEX_FAULT_LOG met, in order.
std::string contents(const std::filesystem::path& file);
std::vector<std::string> pointsOf(const std::filesystem::path& log);

// The same case killed with SIGKILL at a random moment of its run, `runs` times.
struct KillTally {
    int runs = 0, corrupt = 0, wrongRestores = 0;
    std::vector<std::string> wrong;
};
KillTally runKills(const FaultCase& faultCase, int runs, unsigned seed);

// Runs `command` in `folder` with the programs' paths set and the extra environment
// `environment` ("NAME=VALUE ..."); its exit status, stdout and stderr.
struct CommandRun {
    int status = 0;
    std::string out, err;
};
CommandRun runIn(const std::filesystem::path& folder, const std::string& command,
                 const std::string& environment = "");

} // namespace faulttest
