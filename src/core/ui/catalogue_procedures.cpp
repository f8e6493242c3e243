/*
 * Opens catalogue windows inside the main MDI frame and registers the three procedure names that
 * open them. openCatalogue rejects system files and price files whose upgrade fails. It then
 * creates either the parts-details window or the main display screen, gives it a default size,
 * restores the stored geometry, activates it and registers it with the frame.
 */
#include "core/ui/catalogue_procedures.h"

#include "core/control_table.h"
#include "core/open_table.h"
#include "core/option_flags.h"
#include "core/table_names.h"
#include "core/ui/main_app_frame.h"
#include "core/ui/main_display_screen.h"
#include "core/ui/parts_details_window.h"
#include "core/ui/price_file_dialogs.h"
#include "core/ui/procedure_registry.h"
#include "core/ui/upgrade_progress_window.h"
#include "core/ui/window_geometry.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace coreui {
bool alternativePartsScreen() {
    const auto ctl = core::readControlRecord();
    // OpenLastPriceFile uses the parts-details window when option flag 47 of the control record is
    // 1; without a control record it opens the main display screen.
    return ctl && core::flagAt(ctl->OPTIONS, 47) == 1;
}

bool openCatalogue(QWidget* frame, const QString& path, bool partsDetails) {
    auto* main = qobject_cast<MainAppFrame*>(frame);
    if (!main || path.isEmpty() || refuseSystemFile(path) ||
        !upgradePriceFileIfNeeded(frame, path))
        return false;
    QWidget* window = partsDetails ? static_cast<QWidget*>(new PartsDetailsWindow(path))
                                   : static_cast<QWidget*>(new MainDisplayScreen(path));
    QMdiSubWindow* child = main->addChild(window);
    // The default size is set first, and any stored geometry is then restored over it.
    child->resize(980, 600);
    WindowGeometry::restore(child, window->objectName());
    main->mdiArea()->setActiveSubWindow(child);
    main->registerCatalogue(window);
    return true;
}

void registerCatalogueProcedures() {
    auto& registry = ProcedureRegistry::instance();
    registry.add("MainDisplayScreen",
                 [](QWidget* frame, const QString& path) { openCatalogue(frame, path, false); });
    registry.add("PartDetails",
                 [](QWidget* frame, const QString& path) { openCatalogue(frame, path, true); });
    registry.add("OpenLastPriceFile", [](QWidget* frame, const QString& path) {
        openCatalogue(frame, path, alternativePartsScreen());
    });
}

} // namespace coreui
