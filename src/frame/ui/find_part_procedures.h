#pragma once

class QWidget;

namespace coreui {

// "FindPart": the Find Part window over every price file of the data folder (one in
// the frame: asked again, it comes to the front). "ShowCataloguePart" {price file,
// position, show|details|tag|order, code}: the price file's catalogue window (the one
// open, else a new one) on that part, then its Parts Details, tag or Quick Order.
void registerFindPartProcedures();

// Opens the Find Part window in `frame`, or brings the one open to the front.
QWidget* openFindPart(QWidget* frame);

} // namespace coreui
