#pragma once

#include "forms/record_form.h"
#include "store/table.h"

#include <QString>
#include <optional>

class QWidget;

namespace core {
class CatalogueBrowser;
}

namespace coreui {

// `UpdateCAT_FILE` on the price file at `path`: insert, or change or delete the
// part at `position`. Returns the position of the part the form saved last (to
// show in the list), nullopt when cancelled or deleted.
std::optional<store::Position> runPartForm(const QString& path, core::FormRequest request,
                                           store::Position position, QWidget* parent);

// The part form on a list's highlighted part (or a new one), after which the list
// shows the part the form saved.
void editBrowsedPart(core::CatalogueBrowser& browser, const QString& path,
                     core::FormRequest request, QWidget* parent);

} // namespace coreui
