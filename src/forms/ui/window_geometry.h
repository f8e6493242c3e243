#pragma once

#include <QString>

class QWidget;

namespace coreui {

// Every window restores and stores its place through this helper, by its
// procedure name, in the window-state INI file.
class WindowGeometry {
public:
    // Moves (and for a resizable window sizes) `window` as it was last closed, then
    // maximises it if it was maximised.
    static void restore(QWidget* window, const QString& procedure, bool resizable = true);
    // Stores the place of `window` as it closes; a minimised window stores nothing.
    static void store(QWidget* window, const QString& procedure);
};

} // namespace coreui
