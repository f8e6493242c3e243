#include "reports/ui/print_run.h"

#include "forms/ui/job_progress.h"
#include "pricefile/control_table.h"
#include "pricefile/option_flags.h"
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

void runReport(QPrinter& printer, bool preview, const QString& progressText, const Report& report,
               QWidget* parent) {
    if (preview) {
        QPrintPreviewDialog dialog(&printer, parent);
        dialog.setWindowTitle("Print Preview");
        reports::ReportOutcome outcome;
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&](QPrinter* previewed) { outcome = report(*previewed, {}); });
        dialog.resize(900, 1000);
        dialog.exec();
        reportFailure(outcome);
        return;
    }
    reports::ReportOutcome outcome;
    coreui::runWithProgress(
        {"Generating Report", progressText},
        [&](const coreui::JobProgress& progress) { outcome = report(printer, progress); }, parent);
    reportFailure(outcome);
}

} // namespace reportsui
