#pragma once

class QString;
class QWidget;

namespace coreui {

// Opens the price file at `path` in a new catalogue window of `frame` (the Parts
// Details window when `partsDetails`), after upgrading a file of the earlier
// layout. False when it could not be opened.
bool openCatalogue(QWidget* frame, const QString& path, bool partsDetails);
// The "Use Alternative Parts Screen" option of the control record.
bool alternativePartsScreen();

// Registers "MainDisplayScreen", "PartDetails" and "OpenLastPriceFile".
void registerCatalogueProcedures();

} // namespace coreui
