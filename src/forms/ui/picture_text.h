#pragma once

#include "runtime/picture.h"

#include <QString>

namespace coreui {

// A number through a display picture, without the picture's padding, for labels and cells.
inline QString pictureText(double value, const char* picture) {
    return QString::fromStdString(runtime::formatPicture(value, picture)).trimmed();
}

} // namespace coreui
