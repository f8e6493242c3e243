#include "import/ui/flat_import_procedure.h"

#include "core/price_file.h"
#include "core/ui/main_app_frame.h"
#include "core/ui/procedure_registry.h"
#include "import/flat_analysis.h"
#include "import/import_run.h"
#include "import/ui/flat_analysis_window.h"
#include "import/ui/get_ascii_file.h"
#include "import/ui/import_wizard.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>

namespace importui {
namespace {

// The analysis with its "in progress" window painted meanwhile.
std::vector<import::SourceField> analyse(const FlatImportChoice& choice, QWidget* parent) {
    QProgressDialog busy("Data Analysis in Progress ....", QString(), 0, 0, parent);
    busy.setWindowTitle("Data Analysis in progress ...");
    busy.setMinimumDuration(0);
    busy.show();
    QApplication::processEvents();
    return import::analyseFlat(choice.sourceFile.toStdString(), choice.analysis);
}

} // namespace

void runFlatImport(QWidget* frame) {
    GetAsciiFile selection(frame);
    if (selection.exec() != QDialog::Accepted) return;
    const FlatImportChoice choice = selection.choice();
    {
        // The target becomes a price file with all its tables before anything is read.
        core::TableContext context;
        core::PriceFile opened(context, choice.priceFile.toStdString());
    }
    import::ImportMap map;
    map.sources = analyse(choice, frame);
    for (;;) {
        FlatAnalysis positions(choice.sourceFile, choice.analysis.end, map, frame);
        if (positions.exec() != QDialog::Accepted) return;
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
        if (wizard.end() == WizardEnd::Imported)
            if (auto* main = qobject_cast<coreui::MainAppFrame*>(frame)) main->refreshCatalogues();
        if (wizard.end() != WizardEnd::GoBack) return;
    }
}

void registerImportProcedures() {
    coreui::ProcedureRegistry::instance().add(
        "GetAsciiFile", [](QWidget* frame, const QString&) { runFlatImport(frame); });
}

} // namespace importui
