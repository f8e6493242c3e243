/*
 * Opens price files in catalogue windows of the main frame and registers these openers, plus a
 * code lookup, in ProcedureRegistry under names that other windows call. openCatalogue checks the
 * file and upgrades it if needed. It then creates the window as an MDI child, restores its
 * placement by the window's object name, and registers it with the frame. Finally it offers undo
 * of an unfinished import when that procedure is registered.
 */
#include "frame/ui/catalogue_procedures.h"

#include "catalogue/ui/main_display_screen.h"
#include "catalogue/ui/parts_details_window.h"
#include "catalogue/ui/select_cat_file.h"
#include "forms/ui/procedure_registry.h"
#include "forms/ui/window_geometry.h"
#include "frame/ui/main_app_frame.h"
#include "pricefile/control_table.h"
#include "pricefile/open_table.h"
#include "pricefile/option_flags.h"
#include "pricefile/table_names.h"
#include "pricefile/ui/price_file_dialogs.h"
#include "pricefile/ui/upgrade_progress_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace coreui {
bool alternativePartsScreen() {
    // A control record that cannot be read counts as the option being off.
    const auto ctl = core::readControlRecord();
    return ctl && core::flagAt(ctl->OPTIONS, 47) == 1;
}

bool openCatalogue(QWidget* frame, const QString& path, bool partsDetails) {
    auto* main = qobject_cast<MainAppFrame*>(frame);
    // Short-circuit order: the frame type and path come first, the refusal check next, and the
    // upgrade runs only for a usable file; any failure returns false before a window is created.
    if (!main || path.isEmpty() || refuseUnusablePriceFile(path) ||
        !upgradePriceFileIfNeeded(frame, path))
        return false;
    QWidget* window = partsDetails ? static_cast<QWidget*>(new PartsDetailsWindow(path))
                                   : static_cast<QWidget*>(new MainDisplayScreen(path));
    QMdiSubWindow* child = main->addChild(window);
    // A default of 980x600 set before restore, so a window with no stored placement opens at this
    // size, still fitted inside the MDI area.
    child->resize(980, 600);
    // Placement is keyed by the window's object name, so storing it must use the same name.
    WindowGeometry::restore(child, window->objectName());
    main->mdiArea()->setActiveSubWindow(child);
    main->registerCatalogue(window);
    // An import that did not finish is offered for undo as the price file opens.
    if (ProcedureRegistry::instance().has("CheckUnfinishedImport"))
        ProcedureRegistry::instance().run("CheckUnfinishedImport", frame, path);
    return true;
}

void registerCatalogueProcedures() {
    auto& registry = ProcedureRegistry::instance();
    registry.add("MainDisplayScreen",
                 [](QWidget* frame, const QString& path) { openCatalogue(frame, path, false); });
    registry.add("PartDetails",
                 [](QWidget* frame, const QString& path) { openCatalogue(frame, path, true); });
    registry.add("OpenLastPriceFile", [](QWidget* frame, const QString& path) {
        // The control option is read at each call, choosing the Parts Details window or the main
        // display.
        openCatalogue(frame, path, alternativePartsScreen());
    });
    // A part of the price file `path`, for the windows of other subsystems: {code}.
    registry.addLookup("SelectCAT_File",
                       [](QWidget* parent, const QString& path) -> std::optional<QStringList> {
                           // An empty path or a cancelled picker returns nullopt; an accepted pick
                           // returns a one-element list with the chosen code.
                           if (path.isEmpty()) return std::nullopt;
                           SelectCAT_File picker(path, parent);
                           if (picker.exec() != QDialog::Accepted) return std::nullopt;
                           return QStringList{picker.chosenCode()};
                       });
}

} // namespace coreui
