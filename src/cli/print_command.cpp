/*
 * Renders an order, an estimate or a price list into a PDF. run() parses the request and refuses a
 * target that reports::pdfRefusal rejects before any painting starts. It then creates an
 * off-screen QGuiApplication when none exists and hands a drawing callback to writePdf, which
 * prints the page count or the error. Price lists read a price file that must stay unchanged;
 * orders and estimates take a document number.
 */
#include "cli/print_command.h"

#include "cli/number_argument.h"
#include "cli/price_file_argument.h"
#include "reports/document_reports.h"
#include "reports/pdf_file.h"
#include "reports/price_list_report.h"

#include <QGuiApplication>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace cli {
namespace {

struct PrintRequest {
    std::string kind, subject, pdf;
    bool overwrite = false;
    reports::EstimatePrintOptions estimate;
    std::optional<reports::PriceListColumns> columns;
};

bool parse(const std::vector<std::string>& args, PrintRequest& request) {
    // The kind and the subject are the first two positional arguments; options start at the third.
    if (args.size() < 2) return false;
    request.kind = args[0];
    request.subject = args[1];
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--pdf" && hasValue)
            request.pdf = args[++i];
        else if (arg == "--overwrite")
            request.overwrite = true;
        else if (arg == "--columns" && hasValue && request.kind == "price-list") {
            request.columns = reports::parsePriceListColumns(args[++i]);
            if (!request.columns) return false;
        } else if (request.kind == "estimate" && arg == "--no-header")
            request.estimate.noHeader = true;
        else if (request.kind == "estimate" && arg == "--no-codes")
            request.estimate.noCodes = true;
        else if (request.kind == "estimate" && arg == "--no-amounts")
            request.estimate.noAmounts = true;
        else if (request.kind == "estimate" && arg == "--no-gst")
            request.estimate.noGst = true;
        else
            return false;
    }
    // --pdf is required. The kind is checked only here, after the options that depend on it have
    // been read.
    return !request.pdf.empty() &&
           (request.kind == "order" || request.kind == "estimate" || request.kind == "price-list");
}

// Painting text needs a GUI application; without a display it draws off screen.
std::unique_ptr<QGuiApplication> paintingApplication() {
    // When an application already exists nothing is created and the returned null pointer owns
    // nothing. Otherwise the pointer keeps the new application alive for as long as the caller
    // holds it.
    if (QGuiApplication::instance()) return nullptr;
    // The offscreen platform is forced only when QT_QPA_PLATFORM is not already set, so a platform
    // chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication needs argc and argv to stay valid for its whole lifetime, so they are
    // statics rather than locals that would go out of scope.
    static int argc = 1;
    static char name[] = "pricedex-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

using Report = std::function<reports::ReportOutcome(QPagedPaintDevice&)>;

// Draws `report` into a file beside the PDF and puts it in place when complete.
int writePdf(const PrintRequest& request, const Report& report, Streams streams) {
    const reports::ReportOutcome outcome =
        reports::writePdfFile(request.pdf, request.overwrite, report);
    if (!outcome.error.empty()) {
        streams.err << outcome.error << '\n';
        return kError;
    }
    streams.out << "printed " << request.pdf << ' ' << outcome.pages << '\n';
    return kDone;
}

} // namespace

int PrintCommand::run(const std::vector<std::string>& args, Streams streams) {
    PrintRequest request;
    if (!parse(args, request)) {
        streams.err << "usage: pricedex-cli " << usage() << '\n';
        return kRefused;
    }
    if (const std::string refused = reports::pdfRefusal(
            request.pdf, reports::pdfTarget(request.pdf), request.overwrite);
        !refused.empty()) {
        streams.err << refused
                    << (reports::pdfTarget(request.pdf) == reports::PdfTarget::Existing
                            ? " (--overwrite replaces it)"
                            : "")
                    << '\n';
        return kRefused;
    }
    // Created before either branch, so the report callbacks paint while the application is alive;
    // it is destroyed when run() returns.
    const auto application = paintingApplication();
    if (request.kind == "price-list") {
        // The price file is checked only after the PDF target passes, and a file in the earlier
        // layout is refused rather than upgraded.
        if (const int unusable = checkPriceFileUnchanged(request.subject, streams.err);
            unusable != kDone)
            return unusable;
        const reports::PriceListColumns columns =
            request.columns.value_or(reports::priceListColumnsFromSettings());
        return writePdf(
            request,
            [&](QPagedPaintDevice& device) {
                return reports::printPriceList(request.subject, columns, device, {});
            },
            streams);
    }
    std::int64_t docno = 0;
    // Orders and estimates need a document number from 1 to 9,999,999; any other subject is
    // refused.
    if (!readNumber<std::int64_t>(request.subject, docno, 1, 9'999'999)) {
        streams.err << "Not a document number: " << request.subject << '\n';
        return kRefused;
    }
    return writePdf(
        request,
        [&](QPagedPaintDevice& device) {
            // Any kind other than order is an estimate here, because parse accepts only the three
            // kinds and price-list returned above.
            return request.kind == "order"
                       ? reports::printOrder(docno, device, {})
                       : reports::printEstimate(docno, request.estimate, device, {});
        },
        streams);
}

} // namespace cli
