/*
 * Puts import jobs under the shared progress window: an import::ProgressCallback is adapted to
 * coreui's JobProgress, and a full import runs through that adapter with its outcome carried back
 * to the caller.
 */
#include "import/ui/import_progress.h"

#include "import/engine/import_run.h"

namespace importui {

void runWithProgress(const coreui::ProgressTexts& texts,
                     const std::function<void(const import::ProgressCallback&)>& job,
                     QWidget* parent) {
    coreui::runWithProgress(
        texts,
        [&job](const coreui::JobProgress& report) {
            // Each ImportProgress is passed on as its processed count and percent, and the
            // window's answer becomes the callback's result.
            job([&report](const import::ImportProgress& progress) {
                return report(progress.processed, progress.percent);
            });
        },
        parent);
}

auto runImportWithProgress(const QString& priceFile, std::unique_ptr<import::RecordSource> source,
                           const import::ImportMap& map, const import::ImportOptions& options,
                           QWidget* parent) -> import::ImportOutcome {
    import::ImportOutcome outcome;
    // Converted once before the job runs; outcome is assigned inside the job and read only after
    // runWithProgress returns.
    const std::string path = priceFile.toStdString();
    runWithProgress(
        {"Importing Records", "Records processed"},
        [&](const import::ProgressCallback& progress) {
            outcome = import::runImport(path, *source, map, options, progress);
        },
        parent);
    return outcome;
}

} // namespace importui
