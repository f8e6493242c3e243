#pragma once

class QWidget;

namespace documentsui {

// The stop icon with "HAZARDOUS" that the order and line forms show for hazardous
// goods, named "hazard" (hidden until the caller shows it).
QWidget* hazardMark();

} // namespace documentsui
