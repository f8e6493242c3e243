#pragma once

#include <QIcon>
#include <QImage>

namespace coreui {

// The program's own icons, drawn in code.
enum class AppIcon {
    Book,
    NewFile,
    OpenFile,
    Estimate,
    Package,
    Process,
    Exit,
    Tag,
    Notes,
    Hazard,
    Link,
    Attention,
    GreenDot
};
QIcon appIcon(AppIcon which);
// The icon drawn at `size` pixels square (the program's icon for the desktop at each size).
QImage appIconImage(AppIcon which, int size);

} // namespace coreui
