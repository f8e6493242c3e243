/*
 * Runs the supplier delivery imports. run parses the arguments and checks the source path and the
 * price file. For Prime it then reads the database through PrimeSource. For the other suppliers it
 * has importFiles unpack the delivery into a work folder, find its data files and check them
 * before the price file is opened. Either path fills a DeliveryOutcome, whose counts and warnings
 * run prints before choosing the exit code. A clean import ends in dateNoted.
 */
#include "cli/delivery_import_command.h"

#include "cli/import_date.h"
#include "cli/import_summary.h"
#include "cli/price_file_argument.h"
#include "import/deliveries/delivery_source.h"
#include "import/deliveries/opea_delivery.h"
#include "import/deliveries/removable_media.h"
#include "import/suppliers/prime_source.h"
#include "pricefile/app_paths.h"

#include <filesystem>
#include <optional>
#include <ostream>

namespace cli {
namespace {

// Flags may come in any order; a second plain argument, an unknown flag or --into without a value
// makes the whole parse fail.
bool parse(const std::vector<std::string>& args, DeliveryRequest& request) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--remove-spaces")
            request.removeSpaces = true;
        else if (args[i] == "--into" && i + 1 < args.size())
            request.priceFile = args[++i];
        else if (args[i].rfind("--", 0) != 0 && request.source.empty())
            request.source = args[i];
        else
            return false;
    }
    // Both the source and --into are required.
    return !request.source.empty() && !request.priceFile.empty();
}

void printMessage(std::ostream& err, const import::DeliveryMessage& message) {
    err << message.title << ": " << message.text;
    if (!message.detail.empty()) err << " (" << message.detail << ')';
    err << '\n';
}

// Readies the work folder, copies the delivery into it when it needs one and unpacks
// the archives; false after saying why it could not.
bool unpack(import::Delivery& delivery, std::ostream& err) {
    // Progress text is dropped, so the command reports only problems.
    const auto quiet = [](const std::string&) {};
    // Each step runs only while no earlier step stopped, so the first failure is the one printed.
    std::optional<import::DeliveryMessage> stopped = delivery.checkSource();
    if (!stopped) stopped = delivery.prepareWorkFolder();
    if (!stopped) stopped = delivery.copyFiles(quiet);
    std::vector<import::DeliveryMessage> warnings;
    std::vector<std::string> refused;
    if (!stopped) stopped = delivery.unpack(quiet, warnings, refused);
    // Refused entries and warnings are printed even when a later step stopped.
    for (const auto& entry : refused)
        err << "refused " << entry << '\n';
    for (const auto& warning : warnings)
        printMessage(err, warning);
    if (stopped) printMessage(err, *stopped);
    return !stopped;
}

} // namespace

int ImportDeliveryCommand::importFiles(const DeliveryRequest& request, std::ostream& err,
                                       import::DeliveryOutcome& outcome) const {
    // Any supplier other than electrolux is handled with the Opea layout and mode.
    const bool electrolux = m_supplier == "electrolux";
    const import::DeliveryLayout& layout =
        electrolux ? import::electroluxLayout() : import::opeaLayout();
    import::Delivery delivery(
        request.source, electrolux ? import::DeliveryMode::Electrolux : import::DeliveryMode::Opea,
        import::mediaKind(request.source));
    if (!unpack(delivery, err)) return kError;
    const std::string mask = delivery.mask();
    // The data files are looked up in the work folder with the delivery's mask and the layout.
    auto files = import::deliveryDataFiles(delivery.workFolder(), mask, layout);
    if (files.empty()) {
        err << "no ." << layout.dataExtension << " file matching " << mask << " in "
            << delivery.workFolder() << "; nothing was imported\n";
        return kRefused;
    }
    import::DeliverySource source(std::move(files), layout, request.removeSpaces, request.source);
    // The files are looked at before the price file is touched (even to upgrade it).
    bool refused = false;
    if (const std::string problem = source.checkFiles(refused); !problem.empty()) {
        err << problem << (refused ? "; nothing was read\n" : "; nothing was imported\n");
        // A refused file set gives kRefused; any other problem gives kError.
        return refused ? kRefused : kError;
    }
    if (const int unusable = usePriceFileArgument(request.priceFile, err); unusable != kDone)
        return unusable;
    outcome = import::importDelivery(request.priceFile, source, {});
    // A stopped import leaves its work folder for a look; the next import empties it.
    if (outcome.error.empty() && outcome.import.status) delivery.removeWorkFolder();
    // An error that comes after some files were read is left for run to report together with the
    // counts.
    if (!outcome.error.empty() && outcome.files == 0) {
        err << outcome.error << "; nothing was imported\n";
        return kError;
    }
    return kDone;
}

int ImportDeliveryCommand::run(const std::vector<std::string>& args, Streams streams) {
    DeliveryRequest request;
    if (!parse(args, request)) {
        streams.err << "usage: pricedex-cli " << usage() << '\n';
        return kRefused;
    }
    std::error_code error;
    // The error_code form keeps a path that cannot be examined from throwing; such a path is
    // reported as unreadable.
    if (!std::filesystem::exists(request.source, error)) {
        streams.err << "cannot read " << request.source << "; nothing was imported\n";
        return kError;
    }
    if (const int unusable = checkPriceFileThere(request.priceFile, streams.err);
        unusable != kDone)
        return unusable;
    import::DeliveryOutcome outcome;
    // Prime has no work folder and no file check, so the price file is opened straight away.
    if (m_supplier == "prime") {
        if (const int unusable = usePriceFileArgument(request.priceFile, streams.err);
            unusable != kDone)
            return unusable;
        import::PrimeSource source(request.source, request.removeSpaces);
        outcome = import::importPrime(request.priceFile, source, {});
        // When no file was read, the outcome's error text is reported as a data source error and
        // nothing is counted.
        if (outcome.files == 0) {
            printMessage(streams.err, {"ODBC ERROR", "Error Update System DSN", outcome.error});
            streams.err << "nothing was imported\n";
            return kError;
        }
    } else if (const int refused = importFiles(request, streams.err, outcome); refused != kDone) {
        return refused;
    }
    // The counts are what the price file holds now, also after a failed write.
    streams.out << "files " << outcome.files << ' ';
    printCounts(streams.out, outcome.import.counts);
    printWarnings(streams.err, outcome.import.warnings);
    if (!outcome.import.status) {
        streams.err << "writing " << request.priceFile << ": " << outcome.import.status.text
                    << "; the import stopped\n";
        return kError;
    }
    // A reading error after some files still ends in kError, even though the counts were printed.
    if (!outcome.error.empty()) {
        streams.err << outcome.error << "; the import stopped there\n";
        return kError;
    }
    // Only an import with no write failure and no error goes on to note the import date.
    return dateNoted(request.priceFile, streams);
}

} // namespace cli
