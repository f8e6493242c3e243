/*
 * Adds two procedures to the registry that ask the user for a price file and hand the chosen path
 * to another registered procedure, which opens it.
 */
#include "frame/ui/price_file_procedures.h"

#include "forms/ui/procedure_registry.h"
#include "frame/ui/catalogue_procedures.h"
#include "pricefile/ui/price_file_dialogs.h"

namespace coreui {

void registerPriceFileProcedures() {
    auto& registry = ProcedureRegistry::instance();
    registry.add("NewPriceFile", [](QWidget* frame, const QString&) {
        const QString path = askNewPriceFile(frame);
        // An empty path runs nothing.
        if (!path.isEmpty()) ProcedureRegistry::instance().run("MainDisplayScreen", frame, path);
    });
    registry.add("OpenPriceFile", [](QWidget* frame, const QString&) {
        const QString path = askPriceFileToOpen(frame);
        // An empty path runs nothing.
        if (path.isEmpty()) return;
        ProcedureRegistry::instance().run(
            alternativePartsScreen() ? "PartDetails" : "MainDisplayScreen", frame, path);
    });
}

} // namespace coreui
