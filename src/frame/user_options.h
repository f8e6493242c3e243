#pragma once

#include "frame/user_option_boxes.h"
#include "pricefile/control_table.h"
#include "store/record_layout.h"

#include <string>

namespace core {

UserOptionBoxes optionBoxesFrom(const std::string& options);
// Writes the nine positions ("Y"/"N") into `options`, leaving the others.
void writeOptionBoxes(const UserOptionBoxes& boxes, std::string& options);

// OK of the Setup Options window: when the boxes differ from those the window
// opened with, re-reads the control record held and writes the nine positions into
// the stored record (other stations' changes to the rest of it are kept).
// `ctl` holds the control record read when the window opened.
store::Status saveOptionBoxes(store::RecordTable<CtlRecord>& ctl, const UserOptionBoxes& opened,
                              const UserOptionBoxes& edited);

} // namespace core
