#pragma once

namespace coreui {

// Registers "NewPriceFile" and "OpenPriceFile": ask, then open the price file in
// the catalogue window ("MainDisplayScreen", or "PartDetails" for Open when the
// alternative parts screen is chosen).
void registerPriceFileProcedures();

} // namespace coreui
