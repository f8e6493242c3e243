/*
 * Opens the Find Part window and carries a part found there back to the windows that show it, both
 * through procedures registered by name. openFindPart keeps one Find Part window per frame,
 * bringing an open one forward instead of making another. ShowCataloguePart takes a list of price
 * file, position, action and code. "order" goes to Quick Orders and "details" to Parts Details.
 * Every other action finds or opens the price file's catalogue window, moves it to the part and
 * registers it with the frame so its commands apply there.
 */
#include "frame/ui/find_part_procedures.h"

#include "catalogue/catalogue_browser.h"
#include "catalogue/ui/main_display_screen.h"
#include "catalogue/ui/parts_details_window.h"
#include "finder/price_files_to_search.h"
#include "finder/ui/find_part.h"
#include "forms/ui/list_columns.h"
#include "forms/ui/procedure_registry.h"
#include "forms/ui/window_geometry.h"
#include "frame/ui/main_app_frame.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <filesystem>

namespace coreui {
namespace {

const QString kFindPart = QStringLiteral("FindPart");
constexpr int kOpeningWidth = 980, kOpeningHeight = 600, kFrameRoom = 24;

// Equal strings match at once; otherwise the file system decides whether two spellings, such as a
// relative and an absolute path, name the same file. The error_code overload gives false instead
// of throwing, e.g. when either path does not exist.
bool samePath(const QString& a, const QString& b) {
    std::error_code error;
    return a == b || std::filesystem::equivalent(a.toStdString(), b.toStdString(), error);
}

// The catalogue window of `path` open in the frame, else a new one (through the open
// step); null when it cannot open.
MainDisplayScreen* catalogueOf(MainAppFrame& frame, const QString& path) {
    const auto find = [&frame, &path]() -> MainDisplayScreen* {
        for (QMdiSubWindow* child : frame.mdiArea()->subWindowList())
            if (auto* screen = qobject_cast<MainDisplayScreen*>(child->widget());
                screen && samePath(screen->priceFilePath(), path))
                return screen;
        return nullptr;
    };
    // Looked up again after the open procedure runs, since run() does not hand back the window it
    // made.
    if (MainDisplayScreen* open = find()) return open;
    ProcedureRegistry::instance().run("MainDisplayScreen", &frame, path);
    return find();
}

void showCataloguePart(QWidget* frameWidget, const QStringList& arguments) {
    auto* frame = qobject_cast<MainAppFrame*>(frameWidget);
    if (!frame || arguments.size() < 4) return;
    const QString& path = arguments[0];
    const store::Position position = arguments[1].toLongLong();
    const QString& action = arguments[2];
    if (action == "order") {
        ProcedureRegistry::instance().runList("QuickOrders", frame, {path, arguments[3]});
        return;
    }
    if (action == "details") {
        ProcedureRegistry::instance().run("PartDetails", frame, path);
        // Only a Parts Details window in the active sub-window, the one PartDetails has just
        // brought forward, is moved to the part.
        for (QMdiSubWindow* child : frame->mdiArea()->subWindowList())
            if (auto* details = qobject_cast<PartsDetailsWindow*>(child->widget());
                details && child == frame->mdiArea()->activeSubWindow()) {
                details->browser().showPosition(position);
                details->refreshList();
            }
        return;
    }
    MainDisplayScreen* screen = catalogueOf(*frame, path);
    if (!screen) return;
    screen->browser().showPosition(position);
    // Tagging only ever sets the mark: a part already tagged under this code is left as it is
    // rather than toggled off.
    if (action == "tag" && !screen->browser().isTagged(arguments[3].toStdString()))
        screen->browser().toggleHighlighted();
    screen->showPage();
    // The screen's parent is its MDI sub-window, so activating that brings the catalogue to the
    // front.
    frame->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(screen->parentWidget()));
    frame->registerCatalogue(screen);
}

} // namespace

QWidget* openFindPart(QWidget* frameWidget) {
    auto* frame = qobject_cast<MainAppFrame*>(frameWidget);
    if (!frame) return nullptr;
    for (QMdiSubWindow* child : frame->mdiArea()->subWindowList())
        if (auto* open = qobject_cast<finderui::FindPart*>(child->widget())) {
            frame->mdiArea()->setActiveSubWindow(child);
            open->entry()->setFocus();
            open->entry()->selectAll();
            return open;
        }
    auto* window = new finderui::FindPart(finder::dataFolderPriceFiles(), frame);
    // Sized below from the list's fitting width plus frame room, never under 980: a list needing
    // 700 pixels still opens 980 wide; one needing 1000 opens 1024 wide.
    QMdiSubWindow* child = frame->addChild(window);
    // Wide enough for every column of the list, as the catalogue window opens.
    child->resize(std::max(fittingWidth(window, window->list()) + kFrameRoom, kOpeningWidth),
                  kOpeningHeight);
    // Applied after the opening size, so stored geometry for "FindPart" takes over from it.
    WindowGeometry::restore(child, kFindPart);
    frame->mdiArea()->setActiveSubWindow(child);
    window->entry()->setFocus();
    return window;
}

void registerFindPartProcedures() {
    auto& registry = ProcedureRegistry::instance();
    // Registered under the same name the File menu and toolbar items run.
    registry.add(kFindPart, [](QWidget* frame, const QString&) { openFindPart(frame); });
    registry.addList("ShowCataloguePart", showCataloguePart);
}

} // namespace coreui
