/*
 * Drives the flat-file import. It runs file selection and a single analysis, then loops through
 * the field positions and the wizard for as long as the wizard ends by going back, keeping the
 * map's fields across passes. The delimited and workbook imports skip selection and analysis and
 * go straight to the wizard against the open price file. registerImportProcedures binds these and
 * the other import entry points to procedure names.
 */
#include "import/ui/flat_import_procedure.h"

#include "forms/ui/catalogue_window.h"
#include "forms/ui/procedure_registry.h"
#include "frame/ui/main_app_frame.h"
#include "import/engine/destination_fields.h"
#include "import/suppliers/catalogue_build.h"
#include "import/fixed_width/flat_analysis.h"
#include "import/engine/import_run.h"
#include "import/ui/catalogue_import_window.h"
#include "import/ui/delivery_procedure.h"
#include "import/ui/flat_analysis_window.h"
#include "import/ui/get_ascii_file.h"
#include "import/ui/import_target.h"
#include "import/ui/import_wizard.h"
#include "import/ui/spreadsheet_pages.h"
#include "import/ui/undo_import_window.h"
#include "pricefile/ui/upgrade_progress_window.h"
#include "runtime/messages.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>

namespace importui {
namespace {

// The analysis with its "in progress" window painted meanwhile.
std::vector<import::SourceField> analyse(const FlatImportChoice& choice, QWidget* parent) {
    // An empty cancel text and a 0..0 range give a busy indicator with no Cancel button.
    // processEvents paints it before the analysis blocks the thread, and it closes when the
    // function returns.
    QProgressDialog busy("Data Analysis in Progress ....", QString(), 0, 0, parent);
    busy.setWindowTitle("Data Analysis in progress ...");
    busy.setMinimumDuration(0);
    busy.show();
    QApplication::processEvents();
    return import::analyseFlat(choice.sourceFile.toStdString(), choice.analysis);
}

// Links whose source field moved or went are dropped rather than left pointing at
// another column; the user is told which.
void reportDroppedLinks(const std::vector<int>& dropped) {
    if (dropped.empty()) return;
    std::string names;
    // Each dropped destination's name goes on its own line after the message text.
    for (const int number : dropped)
        names += "\n" + import::destinationName(number);
    runtime::showMessage(
        {"Mapping Changed",
         "The source fields changed, so these fields are no longer mapped:" + names, runtime::Ok,
         runtime::Ok, runtime::Icon::Information});
}

} // namespace

void runFlatImport(QWidget* frame) {
    auto* main = qobject_cast<coreui::MainAppFrame*>(frame);
    // If the frame is not a MainAppFrame, no price file is prefilled and catalogues are not
    // refreshed after an import.
    const coreui::CatalogueWindow* open = main ? main->catalogue() : nullptr;
    GetAsciiFile selection(frame, open ? open->priceFilePath() : QString());
    if (selection.exec() != QDialog::Accepted) return;
    const FlatImportChoice choice = selection.choice();
    if (!readyImportTarget(frame, choice.priceFile)) return;
    import::ImportMap map;
    map.sources = analyse(choice, frame);
    for (;;) {
        // The fields as they stood before this pass let dropStaleLinks find links whose source
        // field moved or went.
        const std::vector<import::SourceField> before = map.sources;
        FlatAnalysis positions(choice.sourceFile, choice.analysis.end, map, frame);
        // Cancelling the field positions ends the whole import.
        if (positions.exec() != QDialog::Accepted) return;
        reportDroppedLinks(map.dropStaleLinks(before));
        WizardSetup setup{"Data Import Options for Flat ASCII files",
                          choice.sourceFile,
                          choice.priceFile,
                          "ASCII",
                          true,
                          [&choice, &map](const import::ImportOptions& options) {
                              return std::make_unique<import::FlatSource>(
                                  choice.sourceFile.toStdString(), choice.analysis.end,
                                  options.oemToAnsi, map.sources);
                          }};
        ImportWizard wizard(std::move(setup), map, frame);
        wizard.exec();
        if (wizard.end() == WizardEnd::Imported && main) main->refreshCatalogues();
        // Only GoBack loops back to the field positions; any other ending, imported or not,
        // returns.
        if (wizard.end() != WizardEnd::GoBack) return;
    }
}

namespace {

// The delimited-file and workbook wizards import into the current price file.
void runSpreadsheetImport(QWidget* frame, const QString& title, const QString& mapType,
                          SourcePage* page) {
    // Owning the page at once frees it on the early returns below; release hands it to the setup
    // once the wizard is built.
    std::unique_ptr<SourcePage> owned(page);
    auto* main = qobject_cast<coreui::MainAppFrame*>(frame);
    const coreui::CatalogueWindow* open = main ? main->catalogue() : nullptr;
    // These imports need an open catalogue window; without one, the user is told and nothing runs.
    if (!open) {
        runtime::showMessage({title.toStdString(), "Open the price file to import into first.",
                              runtime::Ok, runtime::Ok, runtime::Icon::Information});
        return;
    }
    const QString priceFile = open->priceFilePath();
    if (!coreui::upgradePriceFileIfNeeded(frame, priceFile)) return;
    import::ImportMap map;
    WizardSetup setup{title, QString(), priceFile, mapType, false, {}, owned.release()};
    // openSource is set after construction because it needs the page pointer and this map.
    setup.openSource = [page, &map](const import::ImportOptions& options) {
        return page->open(options, map);
    };
    ImportWizard wizard(std::move(setup), map, frame);
    wizard.exec();
    if (wizard.end() == WizardEnd::Imported && main) main->refreshCatalogues();
}

} // namespace

void registerImportProcedures() {
    auto& registry = coreui::ProcedureRegistry::instance();
    // These lambdas do not use the string argument passed to each procedure.
    registry.add("GetAsciiFile", [](QWidget* frame, const QString&) { runFlatImport(frame); });
    registry.add("ImportCSV", [](QWidget* frame, const QString&) {
        runSpreadsheetImport(frame, "Data Import Options for comma-delimited ASCII files", "CSV",
                             new CsvSourcePage);
    });
    registry.add("ImportExcel", [](QWidget* frame, const QString&) {
        runSpreadsheetImport(frame, "Data Import Options for Excel files", "EXCEL",
                             new ExcelSourcePage);
    });
    registry.add("ImportSelection", runDeliveryImport);
    registry.add("ImportQuilex", [](QWidget* frame, const QString&) {
        runCatalogueImport(frame, import::CatalogueKind::Quilex);
    });
    registry.add("ImportPartbook", [](QWidget* frame, const QString&) {
        runCatalogueImport(frame, import::CatalogueKind::Partbook);
    });
    registerUndoImportProcedures();
}

} // namespace importui
