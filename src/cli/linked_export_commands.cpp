/*
 * Runs the update-linked-prices and export-linked commands, which send price-file parts to the
 * linked program's stock. Both parse the same words into an ExportRequest. prepare then checks the
 * price file, requires an active link with a stock file, reads the export defaults from the price
 * file's settings record and lays the request over them. Only after that does exportStock run, and
 * report turns its outcome into a counts line, error lines and an exit status.
 * update-linked-prices refuses every option except --supplier, while export-linked needs at least
 * one --code.
 */
#include "cli/linked_export_commands.h"

#include "cli/price_file_argument.h"
#include "linked/export_choices.h"
#include "linked/stock_export.h"
#include "pricefile/price_file.h"

#include <map>
#include <optional>
#include <ostream>
#include <sstream>

namespace cli {
namespace {

// An empty optional means the option was not given, which differs from an option given as the
// empty string (--group '' names no group).
struct ExportRequest {
    std::string priceFile;
    std::vector<std::string> codes;
    std::optional<std::string> group, subGroup, supplier, ledgers, overwrite;
};

// The request's words; false when one is not understood.
bool parse(const std::vector<std::string>& args, ExportRequest& request) {
    // Pointers to members let one branch fill whichever optional the option names. An option with
    // a value given twice fails the parse, because its member is already set. Only --code may
    // repeat, and the codes keep their order. Example: "p.dat --code A --code B --group G" gives
    // codes A, B and group G.
    const std::map<std::string, std::optional<std::string> ExportRequest::*> options = {
        {"--group", &ExportRequest::group},
        {"--subgroup", &ExportRequest::subGroup},
        {"--supplier", &ExportRequest::supplier},
        {"--ledgers", &ExportRequest::ledgers},
        {"--overwrite", &ExportRequest::overwrite}};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto option = options.find(args[i]);
        if (args[i] == "--code" && i + 1 < args.size())
            request.codes.push_back(args[++i]);
        else if (option != options.end() && i + 1 < args.size() && !(request.*option->second))
            request.*option->second = args[++i];
        else if (args[i].rfind("--", 0) != 0 && request.priceFile.empty())
            request.priceFile = args[i];
        else
            return false;
    }
    return !request.priceFile.empty();
}

// "ASSET,REVENUE,EXPENSE" into the settings; false when it is not three account numbers.
bool parseLedgers(const std::string& list, linked::ExportSettings& settings) {
    // Each item must be 1 to 9 digits, so std::stoi cannot overflow an int32, and fewer than three
    // items fail. Example: "1100,4000,5000" sets asset 1100, revenue 4000 and expense 5000, while
    // "1,2" fails with count 2. A list that fails partway leaves the accounts read before the
    // failure already written into settings.
    std::int32_t* accounts[] = {&settings.assetLedger, &settings.revenueLedger,
                                &settings.expenseLedger};
    std::istringstream items(list);
    std::size_t count = 0;
    for (std::string item; std::getline(items, item, ',') && count < std::size(accounts); ++count) {
        if (item.empty() || item.size() > 9 ||
            item.find_first_not_of("0123456789") != std::string::npos)
            return false;
        *accounts[count] = std::stoi(item);
    }
    return count == std::size(accounts) && items.eof();
}

// The flags named in `list`; false with the unknown one in `unknown`.
bool parseFlags(const std::string& list, linked::OverwriteFlags& flags, std::string& unknown) {
    // Every flag is cleared first, so only the named flags end up true, and an empty list clears
    // them all. The sell flags are named sell1 upward, one per element of flags.sell. Example:
    // "cost,sell2" sets cost and sell[1]. An unknown name stops the loop at that item, leaving the
    // earlier flags set.
    flags = {};
    std::map<std::string, bool*> names = {
        {"desc", &flags.desc},      {"cost", &flags.cost},         {"list", &flags.list},
        {"group", &flags.group},    {"subgroup", &flags.subGroup}, {"prefsupp", &flags.prefSupp},
        {"barcode", &flags.barcode}};
    for (std::size_t i = 0; i < flags.sell.size(); ++i)
        names["sell" + std::to_string(i + 1)] = &flags.sell[i];
    std::istringstream items(list);
    for (std::string item; std::getline(items, item, ',');) {
        const auto flag = names.find(item);
        if (flag == names.end()) {
            unknown = item;
            return false;
        }
        *flag->second = true;
    }
    return true;
}

// The active link with a stock file; nullopt after saying why not.
std::optional<linked::ActiveLink> stockLink(std::ostream& err) {
    auto link = linked::activeLink();
    if (!link || !link->files.stockFile()) {
        err << "the data folder is not linked to a program with a stock file; nothing was "
               "exported\n";
        return std::nullopt;
    }
    return link;
}

// The price file is opened only to read its settings record, in a context that ends on return. The
// defaults also take the link definition and the price file's path.
linked::ExportSettings defaultsFor(const linked::ActiveLink& link, const std::string& priceFile) {
    core::TableContext context;
    core::PriceFile file(context, priceFile);
    return linked::exportDefaults(link.definition, file.SET.record, priceFile);
}

// What the command line names to mend a refused setting.
const char* optionFor(linked::DefaultsField field) {
    // PriceGroup has no option of its own, so its hint names the link. Any field not listed here
    // gets the ledgers hint.
    switch (field) {
    case linked::DefaultsField::Supplier:
        return "--supplier ID (or --supplier '' for none)";
    case linked::DefaultsField::PriceGroup:
        return "the link's price group";
    case linked::DefaultsField::StockGroup:
        return "--group CODE (or --group '' for none)";
    case linked::DefaultsField::SubGroup:
        return "--subgroup CODE (or --subgroup '' for none)";
    default:
        return "--ledgers ASSET,REVENUE,EXPENSE";
    }
}

// A group chosen brings its ledger accounts, as choosing it in the window does.
void takeLedgersOf(const std::vector<linked::CodeChoice>& choices, const std::string& code,
                   linked::ExportSettings& settings) {
    // A code with no matching choice leaves the accounts as they were; a matching one overwrites
    // all three with the accounts from ledgersOf.
    const linked::CodeChoice* choice = linked::findChoice(choices, code);
    if (!choice) return;
    const auto ledgers = linked::ledgersOf(*choice);
    settings.assetLedger = ledgers[0];
    settings.revenueLedger = ledgers[1];
    settings.expenseLedger = ledgers[2];
}

// The request over the defaults, checked as the stock-defaults window checks them.
// kDone, or the exit status after saying why not.
int applyRequest(const ExportRequest& request, const linked::ActiveLink& link,
                 linked::DefaultsMode mode, linked::ExportSettings& settings, std::ostream& err) {
    std::string unknown;
    if (request.overwrite && !parseFlags(*request.overwrite, settings.overwrite, unknown)) {
        err << "unknown --overwrite flag " << unknown
            << " (desc, cost, list, group, subgroup, prefsupp, barcode, sell1 .. sell6)\n";
        return kRefused;
    }
    if (request.supplier) settings.preferredSupplier = *request.supplier;
    // Torquely asks for no defaults: its stock has no groups, suppliers or accounts.
    if (!linked::isKorvo(link.definition)) return kDone;
    // Only a KORVO link reaches this point, so --group, --subgroup and --ledgers take effect only
    // for that link.
    linked::ExportChoices choices;
    linked::LinkedFile failed{};
    // On failure, failed holds the linked file that could not be loaded, so the message names its
    // path.
    if (const store::Status status = linked::loadExportChoices(link.files, choices, failed);
        !status) {
        err << link.files.path(failed) << ": " << status.text << '\n';
        return kError;
    }
    // The subgroup is applied after the group, so its accounts win over the group's, and
    // --ledgers, applied last, wins over both. Example: --group G --ledgers 1,2,3 ends with
    // accounts 1, 2 and 3, whatever G brings.
    if (request.group) {
        settings.stockGroup = *request.group;
        takeLedgersOf(choices.groups, settings.stockGroup, settings);
    }
    if (request.subGroup) {
        settings.subGroup = *request.subGroup;
        takeLedgersOf(choices.subGroups, settings.subGroup, settings);
    }
    if (request.ledgers && !parseLedgers(*request.ledgers, settings)) {
        err << "--ledgers takes three account numbers: ASSET,REVENUE,EXPENSE\n";
        return kRefused;
    }
    // The check runs on the merged settings with the mode of the run. The problem it returns is
    // reported together with the option that would change it.
    if (const auto problem = linked::checkExportSettings(link.files, choices, mode, settings)) {
        err << problem->text << " Name another with " << optionFor(problem->field)
            << "; nothing was exported.\n";
        return kRefused;
    }
    return kDone;
}

// The counts line is always printed. Each write error, and then the run's error, follow on the
// error stream, and either kind makes the status kError.
int report(const linked::ExportOutcome& outcome, Streams streams) {
    const auto& counts = outcome.counts;
    streams.out << "read " << counts.read << " added " << counts.added << " updated "
                << counts.updated << " unchanged " << counts.unchanged << " skipped "
                << counts.skipped << '\n';
    for (const auto& failure : outcome.writeErrors)
        streams.err << "not written: " << failure << '\n';
    if (!outcome.error.empty()) streams.err << outcome.error << '\n';
    return outcome.error.empty() && outcome.writeErrors.empty() ? kDone : kError;
}

// The price file usable, the link a stock link and the request acceptable: the
// settings of the run, or the exit status after saying why not.
int prepare(const ExportRequest& request, linked::DefaultsMode mode,
            std::optional<linked::ActiveLink>& link, linked::ExportSettings& settings,
            std::ostream& err) {
    // The price file is checked before the link, and both come before the defaults, because
    // defaultsFor reads the price file and needs the link. The link is returned through its
    // parameter so that run can hand it to exportStock.
    if (const int unusable = usePriceFileArgument(request.priceFile, err); unusable != kDone)
        return unusable;
    link = stockLink(err);
    if (!link) return kRefused;
    settings = defaultsFor(*link, request.priceFile);
    return applyRequest(request, *link, mode, settings, err);
}

} // namespace

int UpdateLinkedPricesCommand::run(const std::vector<std::string>& args, Streams streams) {
    ExportRequest request;
    // A price update adds no record: of the defaults only the supplier is its to take.
    if (!parse(args, request) || !request.codes.empty() || request.group || request.subGroup ||
        request.ledgers || request.overwrite) {
        streams.err << "usage: pricedex-cli " << usage() << '\n';
        return kRefused;
    }
    std::optional<linked::ActiveLink> link;
    linked::ExportSettings settings;
    if (const int refused =
            prepare(request, linked::DefaultsMode::PriceUpdate, link, settings, streams.err);
        refused != kDone)
        return refused;
    return report(linked::exportStock(request.priceFile, *link, settings,
                                      linked::StockRun::PriceUpdate, {}, {}),
                  streams);
}

int ExportLinkedCommand::run(const std::vector<std::string>& args, Streams streams) {
    ExportRequest request;
    // At least one --code is required here, whereas update-linked-prices refuses any --code.
    if (!parse(args, request) || request.codes.empty()) {
        streams.err << "usage: pricedex-cli " << usage() << '\n';
        return kRefused;
    }
    std::optional<linked::ActiveLink> link;
    linked::ExportSettings settings;
    if (const int refused =
            prepare(request, linked::DefaultsMode::Export, link, settings, streams.err);
        refused != kDone)
        return refused;
    // The export works the tag list from its last entry: given in order, done in order.
    const std::vector<std::string> tagged(request.codes.rbegin(), request.codes.rend());
    return report(linked::exportStock(request.priceFile, *link, settings, linked::StockRun::Export,
                                      tagged, {}),
                  streams);
}

} // namespace cli
