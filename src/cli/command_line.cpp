/*
 * Maps the first command-line word to one of pricedex-cli's commands and runs it with the
 * remaining words. --version and --help are answered before any data directory is chosen.
 * Everything else first goes through useDataDirectory, which may refuse the run. A
 * runtime::ProgramEnd thrown by a command becomes its message on err and exit code 2, instead of
 * escaping.
 */
#include "cli/catalogue_import_command.h"
#include "cli/command.h"
#include "cli/create_command.h"
#include "cli/data_directory.h"
#include "cli/delivery_import_command.h"
#include "cli/demo_command.h"
#include "cli/find_command.h"
#include "cli/flat_import_commands.h"
#include "cli/history_command.h"
#include "cli/import_log_commands.h"
#include "cli/init_data_command.h"
#include "cli/linked_export_commands.h"
#include "cli/price_jumps_command.h"
#include "cli/prices_command.h"
#include "cli/print_command.h"
#include "cli/send_orders_command.h"
#include "cli/what_if_command.h"
#include "runtime/messages.h"

#include <algorithm>
#include <ostream>

namespace cli {

// Every call builds fresh command objects. Their order here is the order usage lists them and the
// order names are matched in. The three delivery imports are one class built with different names.
std::vector<std::unique_ptr<Command>> allCommands() {
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(std::make_unique<InitDataCommand>());
    commands.push_back(std::make_unique<CreateCommand>());
    commands.push_back(std::make_unique<PricesCommand>());
    commands.push_back(std::make_unique<FindCommand>());
    commands.push_back(std::make_unique<HistoryCommand>());
    commands.push_back(std::make_unique<PriceJumpsCommand>());
    commands.push_back(std::make_unique<WhatIfCommand>());
    commands.push_back(std::make_unique<DemoCommand>());
    commands.push_back(std::make_unique<AnalyseFlatCommand>());
    commands.push_back(std::make_unique<ImportFlatCommand>());
    commands.push_back(std::make_unique<ImportCsvCommand>());
    commands.push_back(std::make_unique<ImportExcelCommand>());
    commands.push_back(std::make_unique<ImportDeliveryCommand>("opea"));
    commands.push_back(std::make_unique<ImportDeliveryCommand>("electrolux"));
    commands.push_back(std::make_unique<ImportDeliveryCommand>("prime"));
    commands.push_back(std::make_unique<ImportCatalogueCommand>(import::CatalogueKind::Quilex));
    commands.push_back(std::make_unique<ImportCatalogueCommand>(import::CatalogueKind::Partbook));
    commands.push_back(std::make_unique<ImportsCommand>());
    commands.push_back(std::make_unique<UndoImportCommand>());
    commands.push_back(std::make_unique<UpdateLinkedPricesCommand>());
    commands.push_back(std::make_unique<ExportLinkedCommand>());
    commands.push_back(std::make_unique<SendOrdersCommand>());
    commands.push_back(std::make_unique<PrintCommand>());
    return commands;
}

namespace {
// Writes to out when asked for with --help, and to err when it follows a refusal.
void printUsage(std::ostream& out) {
    out << "usage: pricedex-cli COMMAND [ARGS]\n";
    for (const auto& command : allCommands())
        out << "  pricedex-cli " << command->usage() << '\n';
}
} // namespace

int runCommandLine(const std::vector<std::string>& arguments, Streams streams) {
    // useDataDirectory is given this copy, and the command is picked from what it holds
    // afterwards, which is why the empty check comes after it.
    std::vector<std::string> args = arguments;
    // Asked for, the version and the usage are the command's data.
    if (args.size() == 1 && args[0] == "--version") {
        streams.out << "pricedex-cli " << PRICEDEX_VERSION << '\n';
        return kDone;
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        printUsage(streams.out);
        return kDone;
    }
    // init-data anywhere among the arguments, not only as the command name, tells useDataDirectory
    // that the data is being set up.
    const bool settingUp = std::find(args.begin(), args.end(), "init-data") != args.end();
    if (!useDataDirectory(args, streams.err, settingUp)) return kRefused;
    if (args.empty()) {
        printUsage(streams.err);
        return kRefused;
    }
    // The first command whose name equals args[0] runs with the remaining arguments; for example,
    // "import-quilex parts.dat" runs ImportCatalogueCommand with {"parts.dat"}.
    for (const auto& command : allCommands()) {
        if (command->name() != args[0]) continue;
        try {
            return command->run({args.begin() + 1, args.end()}, streams);
        } catch (const runtime::ProgramEnd& end) {
            streams.err << end.what() << '\n';
            return kError;
        }
    }
    // No name matched, so the run is refused with the usage on err.
    streams.err << "unknown command: " << args[0] << '\n';
    printUsage(streams.err);
    return kRefused;
}

} // namespace cli
