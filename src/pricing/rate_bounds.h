#pragma once

#include "pricing/what_if.h"

#include <string>

namespace core {

// Why a rate a what-if assumes makes no price the calculation can stand by, or "".
// A tax of -100 % or less leaves a tax-inclusive price without a tax-exclusive one
// (a division by zero, or a sign change); a markup below -100 % (on the base, a
// matrix band or a sell's cost) and a discount above 100 % (off the list, or off
// sell 1 or the list for a derived sell) make prices negative.
std::string rateProblem(const WhatIfAssumptions& assumptions);

} // namespace core
