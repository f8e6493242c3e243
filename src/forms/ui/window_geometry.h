#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace coreui {

// Every window restores and stores its place through this helper, by its
// procedure name, in the window-state INI file. A window always opens inside the
// area it belongs to (the frame's MDI area for a child of the frame, the frame for
// a dialog, the screen for the frame) at a size that shows its fields whole, however
// large the screen was when it was stored.
class WindowGeometry {
public:
    // Moves (and for a resizable window sizes) `window` as it was last closed, then
    // maximises it if it was maximised; then keeps it inside its area.
    static void restore(QWidget* window, const QString& procedure, bool resizable = true);
    // The frame: as restore(), but on the first start it takes most of its screen.
    static void restoreFrame(QWidget* frame, const QString& procedure);
    // Stores the place of `window` as it closes; a minimised window stores nothing.
    static void store(QWidget* window, const QString& procedure);

    // Grows a resizable `window` to the size its fields need and moves it inside its
    // area, neither beyond the area's size.
    static void fitInside(QWidget* window, bool resizable = true);
    // fitInside() for the window that shows `content` (its MDI sub-window in the frame),
    // after `content` has grown.
    static void fitWindowOf(QWidget* content);
    // Places `window` at the centre of `over` (its parent window), inside the screen.
    static void centreOn(QWidget* window, const QWidget* over);

    // The area `window` belongs to, in the coordinates its position is given in.
    static QRect areaOf(const QWidget* window);
    // `placed` moved (and when larger, cut) to lie inside `area`.
    static QRect keptInside(QRect placed, const QRect& area);
};

} // namespace coreui
