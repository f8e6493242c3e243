#include "reports/ui/print_run.h"

#include "forms/ui/job_progress.h"
#include "pricefile/control_table.h"
#include "pricefile/option_flags.h"
#include "reports/pdf_file.h"
#include "runtime/messages.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace reportsui {
namespace {

// The preferences' "print preview" option.
constexpr int kPreviewOption = 50;

void reportFailure(const reports::ReportOutcome& outcome) {
    if (!outcome.error.empty())
        runtime::showMessage(
            {"Print", outcome.error, runtime::Ok, runtime::Ok, runtime::Icon::Warning});
}

} // namespace

bool previewWanted() {
    const auto control = core::readControlRecord();
    return control && core::flagAt(control->OPTIONS, kPreviewOption) == 1;
}

namespace {

reports::ReportOutcome runOnPrinter(QPrinter& printer, bool preview, const QString& progressText,
                                    const Report& report, QWidget* parent) {
    reports::ReportOutcome outcome;
    if (preview) {
        QPrintPreviewDialog dialog(&printer, parent);
        dialog.setWindowTitle("Print Preview");
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&](QPrinter* previewed) { outcome = report(*previewed, {}); });
        dialog.resize(900, 1000);
        dialog.exec();
        return outcome;
    }
    coreui::runWithProgress(
        {"Generating Report", progressText},
        [&](const coreui::JobProgress& progress) { outcome = report(printer, progress); }, parent);
    return outcome;
}

// A PDF file is never written over a data file, and replaces another file only when
// the user says so; it is drawn beside its place and put there when whole.
reports::ReportOutcome runToPdfFile(QPrinter& printer, const QString& progressText,
                                    const Report& report, QWidget* parent) {
    const std::string path = printer.outputFileName().toStdString();
    const reports::PdfTarget target = reports::pdfTarget(path);
    if (target == reports::PdfTarget::Existing &&
        runtime::showMessage({"Print", path + " already exists.  Replace it?",
                              runtime::Yes | runtime::No, runtime::No,
                              runtime::Icon::Question}) != runtime::Yes)
        return {};
    return reports::writePdfFile(path, true, [&](const std::string& partial) {
        printer.setOutputFileName(QString::fromStdString(partial));
        const reports::ReportOutcome outcome =
            runOnPrinter(printer, false, progressText, report, parent);
        printer.setOutputFileName(QString::fromStdString(path));
        return outcome;
    });
}

} // namespace

void runReport(QPrinter& printer, bool preview, const QString& progressText, const Report& report,
               QWidget* parent) {
    // The preview's own print button asks where to export a PDF, and asks before
    // replacing a file there.
    const bool toFile = !preview && printer.outputFormat() == QPrinter::PdfFormat &&
                        !printer.outputFileName().isEmpty();
    reportFailure(toFile ? runToPdfFile(printer, progressText, report, parent)
                         : runOnPrinter(printer, preview, progressText, report, parent));
}

} // namespace reportsui
