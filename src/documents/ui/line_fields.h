#pragma once

#include "forms/number_field.h"

namespace documentsui {

// The numeric entries of order and estimate lines and headers, as dealers mean them.
inline const core::NumberField kQuantityField{"Qty", "@n10.2", 0.0};
inline const core::NumberField kUnitField{"Unit", "@n10.2", 0.0};
inline const core::NumberField kDiscountField{"Disc", "@n7.2", 0.0, 100.0};

} // namespace documentsui
