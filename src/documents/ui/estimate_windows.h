#pragma once

namespace documentsui {

// Registers "BrowseEstimates" ("Browse Estimates", given the price file whose parts
// the lines take; as a list procedure also the codes of the catalogue's tagged
// parts) with the estimate form "UpdateEstimates" and its line forms.
void registerEstimateWindows();

} // namespace documentsui
