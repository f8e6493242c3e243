#pragma once

namespace documentsui {

// Registers "QuickOrders" (a list: the price file and the code of the part on screen),
// which puts that part into an open order, with "Quick Order Header" for a new one.
void registerQuickOrders();

} // namespace documentsui
