#pragma once

class QWidget;
class QString;

namespace coreui {

// `UpdateSET_File` on the settings record of the price file at `path`; true when saved.
bool runSettingsForm(const QString& path, QWidget* parent);

} // namespace coreui
