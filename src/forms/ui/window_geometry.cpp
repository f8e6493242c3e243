#include "forms/ui/window_geometry.h"

#include "forms/window_state.h"
#include "pricefile/app_paths.h"

#include <QWidget>

namespace coreui {

void WindowGeometry::restore(QWidget* window, const QString& procedure, bool resizable) {
    const std::string ini = core::appPaths().windowStateIni;
    const core::RestoredPlacement placement =
        core::readPlacement(ini, procedure.toStdString(), resizable);
    if (placement.geometry && !window->isMaximized()) {
        window->move(placement.geometry->x, placement.geometry->y);
        if (resizable) window->resize(placement.geometry->width, placement.geometry->height);
    }
    if (placement.maximized) window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void WindowGeometry::store(QWidget* window, const QString& procedure) {
    if (window->isMinimized()) return;
    const bool maximized = window->isMaximized();
    const QRect normal =
        maximized ? window->normalGeometry() : QRect(window->pos(), window->size());
    core::writePlacement(core::appPaths().windowStateIni, procedure.toStdString(),
                         {normal.x(), normal.y(), normal.width(), normal.height(), maximized});
}

} // namespace coreui
