#pragma once

namespace reportsui {

// Registers "PrintOrder" and "PrintEstimate" (given the document number) and
// "PrintPriceList" (given the price file): their options windows, the printer
// dialog, the preview when the preferences ask for it, and the progress window.
void registerPrintProcedures();

} // namespace reportsui
