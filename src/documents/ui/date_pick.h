#pragma once

#include "runtime/day_number.h"

#include <optional>

class QWidget;

namespace documentsui {

// A date picked from the popup calendar ("Select a Date"), starting at `start`;
// nullopt when it was closed.
std::optional<runtime::DayNumber> pickDate(runtime::DayNumber start, QWidget* parent);

} // namespace documentsui
