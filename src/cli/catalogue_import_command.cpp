/*
 * Runs one catalogue import from the command line in a fixed order: parse the arguments, open the
 * catalogue, refuse an existing price file without --overwrite, claim the target, build it, then
 * print the counts. Each early stop writes its reason to err and returns. Usage and overwrite
 * problems return kRefused; open, claim or build failures return kError. Nothing is written to out
 * until the build has completed.
 */
#include "cli/catalogue_import_command.h"

#include "cli/import_summary.h"

#include <ostream>

namespace cli {
namespace {

struct CatalogueRequest {
    std::string catalogue;
    bool overwrite = false;
};

// Accepts only --overwrite and one positional argument. Any other option, a second file name or no
// file name fails; for example, {"a.dat", "--overwrite"} passes and {"a.dat", "b.dat"} fails.
bool parse(const std::vector<std::string>& args, CatalogueRequest& request) {
    for (const auto& arg : args) {
        if (arg == "--overwrite")
            request.overwrite = true;
        else if (arg.rfind("--", 0) != 0 && request.catalogue.empty())
            request.catalogue = arg;
        else
            return false;
    }
    return !request.catalogue.empty();
}

// The messages of the window, on one line each.
std::string oneLine(std::string text) {
    // Carriage returns and line feeds become spaces, so a two-line message stays on one err line.
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

} // namespace

int ImportCatalogueCommand::run(const std::vector<std::string>& args, Streams streams) {
    CatalogueRequest request;
    if (!parse(args, request)) {
        streams.err << "usage: pricedex-cli " << usage() << '\n';
        return kRefused;
    }
    import::CatalogueBuild build(m_kind, request.catalogue,
                                 import::catalogueTarget(request.catalogue));
    if (const std::string error = build.openCatalogue(); !error.empty()) {
        streams.err << oneLine(error) << "; nothing was imported\n";
        return kError;
    }
    // The check comes after opening, so an unreadable catalogue is reported first, even when the
    // target exists.
    if (build.targetExists() && !request.overwrite) {
        streams.err << "Warning " << build.target()
                    << " Already Exists and May Contain Data; give --overwrite to replace its "
                       "parts\n";
        return kRefused;
    }
    if (const std::string busy = build.claimTarget(); !busy.empty()) {
        streams.err << oneLine(busy) << '\n';
        return kError;
    }
    const import::CatalogueOutcome outcome = build.run({});
    if (outcome.end != import::CatalogueOutcome::End::Completed) {
        streams.err << "writing " << build.target() << ": " << outcome.message
                    << "; the price file was left as it was\n";
        return kError;
    }
    // New price files go to the program folder's DATA, which need not be the data path.
    streams.err << "price file " << build.target() << '\n';
    printCounts(streams.out, {outcome.read, outcome.added, 0, outcome.skipped});
    streams.out << "codes discount " << outcome.discountCodes << " tax " << outcome.taxCodes
                << " markup " << (outcome.markupAdded ? 1 : 0) << '\n';
    // A completed build may still carry a message. It is printed after the counts and makes the
    // exit code kError.
    if (outcome.message.empty()) return kDone;
    streams.err << outcome.message << '\n';
    return kError;
}

} // namespace cli
