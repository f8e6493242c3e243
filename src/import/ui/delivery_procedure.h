#pragma once

class QWidget;
class QString;

namespace importui {

// "ImportSelection": the delivery window of the mode named (empty for OPEA), then the
// catalogue window on the price file imported into.
void runDeliveryImport(QWidget* frame, const QString& mode);

} // namespace importui
