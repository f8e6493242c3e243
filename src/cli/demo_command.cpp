#include "cli/demo_command.h"

#include "catalogue/demo_catalogue.h"
#include "cli/number_argument.h"
#include "frame/startup.h"
#include "pricefile/app_paths.h"
#include "pricefile/option_flags.h"
#include "pricefile/table_names.h"
#include "runtime/ini_file.h"
#include "store/data_file.h"

#include <filesystem>
#include <ostream>

namespace cli {
namespace {
// A demo file is built in memory first: ten million parts is far beyond any dealer's.
constexpr std::size_t kMostParts = 10'000'000;

struct DemoFileGuard {
    std::string path;
    bool kept = false;
    ~DemoFileGuard() {
        if (kept) return;
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        std::filesystem::remove(path + "-journal", ignored);
    }
};
} // namespace

int DemoCommand::run(const std::vector<std::string>& args, Streams streams) {
    std::size_t parts = 3000;
    std::string path;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--parts" && i + 1 < args.size()) {
            if (!readNumber(args[++i], parts, std::size_t{1}, kMostParts)) {
                streams.err << "--parts wants a number of parts from 1 to " << kMostParts << '\n';
                return kRefused;
            }
        } else if (path.empty()) {
            path = args[i];
        } else {
            streams.err << "usage: pricedex-cli " << usage() << '\n';
            return kRefused;
        }
    }
    if (path.empty()) {
        streams.err << "usage: pricedex-cli " << usage() << '\n';
        return kRefused;
    }
    if (store::DataFile::exists(path)) {
        streams.err << path << " already exists; it was left as it is\n";
        return kRefused;
    }
    // A demo that failed, or whose start-up ended the program, leaves no file of its own
    // behind, so that the same command can be run again (it refuses a file that is there).
    DemoFileGuard made{path};
    const store::Status status = core::writeDemoPriceFile(path, core::makeDemoCatalogue(parts));
    if (!status) {
        streams.err << "cannot write " << path << ": " << status.text << '\n';
        return kError;
    }
    const int prepared = prepareDemoDirectory(std::filesystem::absolute(path).string(), streams);
    made.kept = prepared == kDone;
    return prepared;
}

// The working directory becomes a demo installation: its control record shows
// the catalogue list with tooltips, and the demo file opens at the next start.
int DemoCommand::prepareDemoDirectory(const std::string& priceFile, Streams streams) {
    const std::string workingDir = std::filesystem::current_path().string();
    const core::StartupOutcome outcome =
        core::startUp(workingDir, core::defaultWindowStateIni(), {});
    core::TableContext context;
    core::OpenedTable<core::CtlRecord> ctl(context, core::systemTableName("CTL_FILE"),
                                           core::ctlLayout());
    ctl.setKey(-1);
    store::Status saved = ctl.next();
    if (saved) saved = ctl.hold();
    if (saved) {
        for (const int position : {47, 48, 49})
            core::setFlagAt(ctl.record.OPTIONS, position, 'N');
        saved = ctl.put();
    }
    runtime::IniFile ini(outcome.paths.programIni);
    // The start-up goes on when it cannot note the data path; the demo's own save notes it.
    if (ini.get("DATA", "DATAPATH").empty())
        ini.set("DATA", "DATAPATH", core::withTrailingSeparator(workingDir));
    ini.set("Data", "LastDataBase", priceFile);
    if (!saved || !ini.save()) {
        streams.err << "cannot prepare " << workingDir << " for the demo\n";
        return kError;
    }
    return kDone;
}

} // namespace cli
