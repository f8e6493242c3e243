/*
 * Runs the imports and undo-import commands on a price file's import log. Each checks its
 * arguments, then the price file with usePriceFileArgument, and then opens the file and an
 * ImportLog over its CAT member in a fresh TableContext. imports only prints the log entries,
 * tab-separated. undo-import hands an ID and the force flag to ImportLog::undo and turns the
 * returned status and outcome into output lines and an exit status.
 */
#include "cli/import_log_commands.h"

#include "cli/number_argument.h"
#include "cli/price_file_argument.h"
#include "import/engine/import_log.h"
#include "pricefile/price_file.h"

#include <cstdint>
#include <ostream>

namespace cli {

int ImportsCommand::run(const std::vector<std::string>& args, Streams streams) {
    if (args.size() != 1) {
        streams.err << "usage: pricedex-cli " << usage() << '\n';
        return kRefused;
    }
    if (const int unusable = usePriceFileArgument(args[0], streams.err); unusable != kDone)
        return unusable;
    core::TableContext context;
    core::PriceFile file(context, args[0]);
    import::ImportLog log(context, file.CAT);
    // The state column comes from log.shownState; the other columns are the entry's own fields.
    for (const auto& entry : log.entries())
        streams.out << entry.ID << '\t' << log.shownState(entry) << '\t' << entry.STARTED << '\t'
                    << entry.ENDED << '\t' << entry.READ << '\t' << entry.ADDED << '\t'
                    << entry.REPLACED << '\t' << entry.SKIPPED << '\t' << entry.SOURCE << '\n';
    return kDone;
}

int UndoImportCommand::run(const std::vector<std::string>& args, Streams streams) {
    std::string path;
    // Zero means no ID was given; readNumber never stores zero here because its low bound is 1.
    std::int32_t id = 0;
    bool force = false;
    // Words may come in any order: --force any number of times, the first word not starting with
    // -- as the path, and one number from 1 to INT32_MAX as the ID. A second number or an
    // unreadable word refuses the run. Example: "p.dat 3 4" takes 3 as the ID and fails at 4.
    for (const auto& arg : args) {
        if (arg == "--force")
            force = true;
        else if (path.empty() && arg.rfind("--", 0) != 0)
            path = arg;
        else if (id != 0 || !readNumber(arg, id, 1, INT32_MAX)) {
            streams.err << "usage: pricedex-cli " << usage() << '\n';
            return kRefused;
        }
    }
    if (path.empty()) {
        streams.err << "usage: pricedex-cli " << usage() << '\n';
        return kRefused;
    }
    if (const int unusable = usePriceFileArgument(path, streams.err); unusable != kDone)
        return unusable;
    core::TableContext context;
    core::PriceFile file(context, path);
    import::ImportLog log(context, file.CAT);
    import::ImpLogRecord undone;
    store::ChangeJournal::UndoOutcome outcome;
    const store::Status status = log.undo(id, force, undone, outcome);
    // Record-not-found and access-denied are refusals reported before any counts. Every other
    // status still prints the counts line, then ends in kError if the status is not OK.
    if (status.code == store::kRecordNotFound || status.code == store::kAccessDenied) {
        streams.err << path << ": " << status.text << '\n';
        return kRefused;
    }
    streams.out << "import " << undone.ID << " restored " << outcome.restored << " removed "
                << outcome.removed << " left " << outcome.changedSince.size() << '\n';
    if (!status) {
        streams.err << "undoing import " << undone.ID << " in " << path << ": " << status.text
                    << '\n';
        return kError;
    }
    for (const auto& code : outcome.changedSince)
        streams.err << "left as it is (changed since the import): " << code << '\n';
    // Parts left untouched because they changed after the import are listed, and they make the
    // exit status kRefused even though the undo status was OK.
    return outcome.changedSince.empty() ? kDone : kRefused;
}

} // namespace cli
