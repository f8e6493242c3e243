/*
 * Restores and stores each window's placement through core::readPlacement and
 * core::writePlacement, keyed by procedure name, and keeps every window inside the area it belongs
 * to. That area is the MDI viewport for a sub-window, the parent's frame for a dialog that fits in
 * it, and the screen otherwise. fitInside adds the window manager's decoration to the client size
 * before clamping, because pos() of a top-level window is its frame corner while size() leaves the
 * frame out. A hidden window cannot report its decoration, so restore attaches a FitWhenShown that
 * fits it again on its first Show event and then deletes itself.
 */
#include "forms/ui/window_geometry.h"

#include "forms/window_state.h"
#include "pricefile/app_paths.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace coreui {
namespace {

// The part of its screen the frame takes on the first start.
constexpr double kFirstStartShare = 0.9;

// Falls back to the primary screen when the window has no screen yet, and to a fixed 1024x768
// rectangle when there is no screen at all, so callers always get a non-empty area.
QRect screenArea(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// What the window's fields need to show whole: its layout's minimum size.
QSize neededSize(const QWidget* window) {
    // expandedTo takes the larger value in each dimension, so an explicit minimum size wins over a
    // smaller hint and the hint wins over a smaller minimum.
    return window->minimumSizeHint().expandedTo(window->minimumSize());
}

// The window manager's frame around a top-level window, once it is known: from the
// window itself when shown, else from the window it opens over.
QMargins decorationOf(const QWidget* window) {
    // Only a top-level window has a window-manager frame; a sub-window or embedded widget gets
    // zero margins.
    if (!window->isWindow()) return {};
    const QWidget* shown = window->isVisible()      ? window
                           : window->parentWidget() ? window->parentWidget()->window()
                                                    : nullptr;
    // With neither window visible the margins are not known yet, so zero margins are used here and
    // FitWhenShown corrects the fit later.
    if (!shown || !shown->isVisible()) return {};
    // Each margin is the gap on one side: outer (0,0)-(809,629) and inner (4,25)-(805,625) give
    // left 4, top 25, right 4, bottom 4.
    const QRect outer = shown->frameGeometry(), inner = shown->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// Fits a top-level window once more when it is first shown and its frame is known.
class FitWhenShown : public QObject {
public:
    // Parented to the window, so it is destroyed with the window if the window is never shown.
    FitWhenShown(QWidget* window, bool resizable) : QObject(window), m_resizable(resizable) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            // The filter is removed before fitting, so the fit runs on the first show only.
            window->removeEventFilter(this);
            WindowGeometry::fitInside(window, m_resizable);
            // deleteLater rather than delete, because this object is still inside its own
            // eventFilter call.
            deleteLater();
        }
        // Returning false lets the Show event reach the window as usual.
        return false;
    }

private:
    bool m_resizable;
};

} // namespace

QRect WindowGeometry::areaOf(const QWidget* window) {
    // An MDI sub-window gets its area's viewport rectangle, the coordinates in which sub-window
    // positions are given.
    if (const auto* child = qobject_cast<const QMdiSubWindow*>(window); child && child->mdiArea())
        return child->mdiArea()->viewport()->rect();
    const QRect screen = screenArea(window);
    const QWidget* parent = window->parentWidget();
    // An embedded widget and a window without a parent both belong to the screen.
    if (!window->isWindow() || !parent) return screen;
    // The parent frame is clipped to the screen, so a frame partly off-screen never yields an
    // off-screen area.
    const QRect frame = parent->window()->frameGeometry().intersected(screen);
    // A dialog larger than the frame still shows whole, on the screen.
    const QSize needed = neededSize(window).expandedTo(window->size());
    // Example: a frame of 800x600 and a dialog needing 900x500 fail on width, so the dialog gets
    // the whole screen.
    return frame.width() >= needed.width() && frame.height() >= needed.height() ? frame : screen;
}

QRect WindowGeometry::keptInside(QRect placed, const QRect& area) {
    // Shrinking first keeps each clamp's upper bound at or above its lower bound, which std::clamp
    // requires.
    placed.setSize(placed.size().boundedTo(area.size()));
    // Example: an area from x 0 and 1000 wide, with a window at x 900 and 300 wide, gives x
    // clamped to 700.
    const int x = std::clamp(placed.x(), area.left(), area.left() + area.width() - placed.width());
    const int y = std::clamp(placed.y(), area.top(), area.top() + area.height() - placed.height());
    placed.moveTo(x, y);
    return placed;
}

void WindowGeometry::fitInside(QWidget* window, bool resizable) {
    // Maximised and minimised windows are left to the window manager.
    if (window->isMaximized() || window->isMinimized()) return;
    const QRect area = areaOf(window);
    const QMargins decoration = decorationOf(window);
    const QSize frame(decoration.left() + decoration.right(),
                      decoration.top() + decoration.bottom());
    // The rectangle includes the decoration, matching pos(), which is the frame's top-left corner.
    QRect placed(window->pos(), window->size() + frame);
    // Only a resizable window grows to its needed size; a fixed-size window keeps its size and is
    // only moved.
    if (resizable) placed.setSize(placed.size().expandedTo(neededSize(window) + frame));
    // A window Qt will place itself (a dialog over its parent) keeps only its size.
    const bool placedByQt = window->isWindow() && !window->testAttribute(Qt::WA_Moved);
    const QRect kept = keptInside(placed, area);
    // Taking the frame off again turns the kept outer size back into the client size that resize
    // expects.
    if (resizable && kept.size() - frame != window->size()) window->resize(kept.size() - frame);
    if (!placedByQt && kept.topLeft() != window->pos()) window->move(kept.topLeft());
}

void WindowGeometry::fitWindowOf(QWidget* content) {
    // The layouts between `content` and its window learn of its new size at once.
    QWidget* window = content;
    // Walks up to the first top-level window or MDI sub-window, invalidating each layout on the
    // way so its minimumSizeHint reflects the grown content.
    while (!window->isWindow() && !qobject_cast<QMdiSubWindow*>(window)) {
        if (QLayout* layout = window->layout()) layout->invalidate();
        window = window->parentWidget();
    }
    if (QLayout* layout = window->layout()) layout->invalidate();
    fitInside(window);
}

void WindowGeometry::centreOn(QWidget* window, const QWidget* over) {
    if (!over) return;
    // The whole decorated size is centred, so the frame, not just the client area, sits over the
    // other window.
    QRect placed(QPoint(), window->frameGeometry().size());
    placed.moveCenter(over->window()->frameGeometry().center());
    // Kept inside the screen of `over`, the window it is centred on.
    window->move(keptInside(placed, screenArea(over)).topLeft());
}

void WindowGeometry::restore(QWidget* window, const QString& procedure, bool resizable) {
    const std::string ini = core::appPaths().windowStateIni;
    const core::RestoredPlacement placement =
        core::readPlacement(ini, procedure.toStdString(), resizable);
    // A window that is already maximised ignores the stored rectangle; only the maximised flag
    // below applies to it.
    if (placement.geometry && !window->isMaximized()) {
        window->move(placement.geometry->x, placement.geometry->y);
        // A fixed-size window takes only the stored position.
        if (resizable) window->resize(placement.geometry->width, placement.geometry->height);
    }
    // Fits now with whatever decoration is known; a hidden window is fitted again once shown.
    fitInside(window, resizable);
    if (window->isWindow() && !window->isVisible()) new FitWhenShown(window, resizable);
    // Maximising last leaves the restored rectangle as the normal geometry that un-maximising
    // returns to.
    if (placement.maximized) window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void WindowGeometry::restoreFrame(QWidget* frame, const QString& procedure) {
    const std::string ini = core::appPaths().windowStateIni;
    // With resizable true, readPlacement yields a geometry only when x, y, width and height are
    // all non-zero.
    if (!core::readPlacement(ini, procedure.toStdString(), true).geometry) {
        const QRect screen = screenArea(frame);
        // Example: a 1920x1080 screen gives 1728x972, centred with 96 and 54 pixels on each side.
        QRect first(QPoint(), (QSizeF(screen.size()) * kFirstStartShare).toSize());
        first.moveCenter(screen.center());
        frame->setGeometry(first);
    }
    // restore then applies any stored geometry, or else fits the first-start rectangle set just
    // above.
    restore(frame, procedure);
}

void WindowGeometry::store(QWidget* window, const QString& procedure) {
    // Minimising leaves the last stored placement in the file as it was.
    if (window->isMinimized()) return;
    const bool maximized = window->isMaximized();
    // For a maximised window the normal geometry is stored, so the next start opens it at that
    // size and then maximises it.
    const QRect normal =
        maximized ? window->normalGeometry() : QRect(window->pos(), window->size());
    core::writePlacement(core::appPaths().windowStateIni, procedure.toStdString(),
                         {normal.x(), normal.y(), normal.width(), normal.height(), maximized});
}

} // namespace coreui
