#include "cli/linked_export_commands.h"

#include "cli/price_file_argument.h"
#include "linked/export_settings.h"
#include "linked/stock_export.h"
#include "pricefile/price_file.h"

#include <map>
#include <optional>
#include <ostream>
#include <sstream>

namespace cli {
namespace {

struct ExportRequest {
    std::string priceFile;
    std::vector<std::string> codes;
    std::optional<std::string> group, subGroup, supplier, overwrite;
};

bool parse(const std::vector<std::string>& args, ExportRequest& request) {
    const std::map<std::string, std::optional<std::string> ExportRequest::*> options = {
        {"--group", &ExportRequest::group},
        {"--subgroup", &ExportRequest::subGroup},
        {"--supplier", &ExportRequest::supplier},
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
    return !request.priceFile.empty() && !request.codes.empty();
}

// The flags named in `list`; false with the unknown one in `unknown`.
bool parseFlags(const std::string& list, linked::OverwriteFlags& flags, std::string& unknown) {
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

linked::ExportSettings defaultsFor(const linked::ActiveLink& link, const std::string& priceFile) {
    core::TableContext context;
    core::PriceFile file(context, priceFile);
    return linked::exportDefaults(link.definition, file.SET.record, priceFile);
}

// A group code of `type` that the linked program knows; false after saying why not.
bool takeGroup(const linked::LinkedFileSet& files, const char* type, const std::string& code,
               std::string& target, linked::ExportSettings& settings, std::ostream& err) {
    std::vector<linked::CodeChoice> choices;
    if (const store::Status status = linked::groupChoices(files, type, choices); !status) {
        err << status.text << '\n';
        return false;
    }
    for (const auto& choice : choices) {
        if (choice.code != code) continue;
        target = code;
        const auto ledgers = linked::ledgersOf(choice);
        settings.assetLedger = ledgers[0];
        settings.revenueLedger = ledgers[1];
        settings.expenseLedger = ledgers[2];
        return true;
    }
    err << code << " is not a group code of type " << type << " in the linked program\n";
    return false;
}

bool applyRequest(const ExportRequest& request, const linked::ActiveLink& link,
                  linked::ExportSettings& settings, std::ostream& err) {
    const auto& files = link.files;
    const bool korvo = linked::isKorvo(link.definition);
    if (korvo && request.group &&
        !takeGroup(files, linked::kStockGroupType, *request.group, settings.stockGroup, settings,
                   err))
        return false;
    if (korvo && request.subGroup &&
        !takeGroup(files, linked::kSubGroupType, *request.subGroup, settings.subGroup, settings,
                   err))
        return false;
    if (request.supplier) {
        if (korvo && linked::creditorName(files, *request.supplier).empty()) {
            err << *request.supplier << " is not a supplier of the linked program\n";
            return false;
        }
        settings.preferredSupplier = *request.supplier;
    }
    std::string unknown;
    if (request.overwrite && !parseFlags(*request.overwrite, settings.overwrite, unknown)) {
        err << "unknown --overwrite flag " << unknown
            << " (desc, cost, list, group, subgroup, prefsupp, barcode, sell1 .. sell6)\n";
        return false;
    }
    return true;
}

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

} // namespace

int UpdateLinkedPricesCommand::run(const std::vector<std::string>& args, Streams streams) {
    if (args.size() != 1 || args[0].rfind("--", 0) == 0) {
        streams.err << "usage: pricedex-cli " << usage() << '\n';
        return kRefused;
    }
    if (const int unusable = usePriceFileArgument(args[0], streams.err); unusable != kDone)
        return unusable;
    const auto link = stockLink(streams.err);
    if (!link) return kRefused;
    return report(linked::exportStock(args[0], *link, defaultsFor(*link, args[0]),
                                      linked::StockRun::PriceUpdate, {}, {}),
                  streams);
}

int ExportLinkedCommand::run(const std::vector<std::string>& args, Streams streams) {
    ExportRequest request;
    if (!parse(args, request)) {
        streams.err << "usage: pricedex-cli " << usage() << '\n';
        return kRefused;
    }
    if (const int unusable = usePriceFileArgument(request.priceFile, streams.err);
        unusable != kDone)
        return unusable;
    const auto link = stockLink(streams.err);
    if (!link) return kRefused;
    linked::ExportSettings settings = defaultsFor(*link, request.priceFile);
    if (!applyRequest(request, *link, settings, streams.err)) return kRefused;
    // The export works the tag list from its last entry: given in order, done in order.
    const std::vector<std::string> tagged(request.codes.rbegin(), request.codes.rend());
    return report(linked::exportStock(request.priceFile, *link, settings, linked::StockRun::Export,
                                      tagged, {}),
                  streams);
}

} // namespace cli
