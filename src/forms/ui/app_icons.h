#pragma once

#include <QIcon>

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

} // namespace coreui
