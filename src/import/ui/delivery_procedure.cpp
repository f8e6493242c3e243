/*
 * Chooses the delivery mode from a procedure argument and runs the delivery window on the price
 * file of the open catalogue window, if there is one. Afterwards it brings the catalogue display
 * up to date with whatever file was imported into. A mode string that is neither empty nor one of
 * the two names checked is reported, and nothing runs.
 */
#include "import/ui/delivery_procedure.h"

#include "forms/ui/catalogue_window.h"
#include "forms/ui/procedure_registry.h"
#include "frame/ui/main_app_frame.h"
#include "import/ui/delivery_selection.h"
#include "pricefile/standard_message.h"

#include <QFileInfo>

namespace importui {
namespace {

// The catalogue window shows the imported price file: refreshed when it is the one on
// view, else opened.
void showImported(QWidget* frame, const QString& priceFile) {
    auto* main = qobject_cast<coreui::MainAppFrame*>(frame);
    // Without a main frame this neither refreshes nor opens anything.
    if (!main) return;
    const coreui::CatalogueWindow* open = main->catalogue();
    // When the file on view is the one imported into, it is refreshed in place instead of being
    // opened a second time.
    if (open && QFileInfo(open->priceFilePath()) == QFileInfo(priceFile))
        main->refreshCatalogues();
    else
        coreui::ProcedureRegistry::instance().run("MainDisplayScreen", frame, priceFile);
}

} // namespace

void runDeliveryImport(QWidget* frame, const QString& mode) {
    import::DeliveryMode delivery = import::DeliveryMode::Opea;
    // Mode names are compared exactly, so a lower-case spelling of either falls through to the
    // standard message and no window opens.
    if (mode == "ELECTROLUX")
        delivery = import::DeliveryMode::Electrolux;
    else if (mode == "PRIME")
        delivery = import::DeliveryMode::Prime;
    else if (!mode.isEmpty()) {
        core::standardMessage(6, {"ImportSelection " + mode.toStdString()});
        return;
    }
    auto* main = qobject_cast<coreui::MainAppFrame*>(frame);
    const coreui::CatalogueWindow* open = main ? main->catalogue() : nullptr;
    DeliverySelection window(delivery, open ? open->priceFilePath() : QString(), frame);
    window.exec();
    // A non-empty importedInto means at least one import finished. An accepted window shows that
    // file. A window closed some other way after an "Import Another" round still has the
    // catalogues refreshed.
    if (!window.importedInto().isEmpty()) {
        if (window.result() == QDialog::Accepted)
            showImported(frame, window.importedInto());
        else if (main)
            main->refreshCatalogues();
    }
}

} // namespace importui
