#pragma once

namespace catlinkui {

// The labels the manufacturer form shows: pricedex's or catlink's own.
enum class FormLabels { Pricedex, Catlink };

// Registers "BrowseOEMNames" and "BrowsePSM_File" with their forms, and the lookup
// "SelectPSM_File" (given a code to start at: {code, name}).
void registerManufacturerWindows(FormLabels labels);

} // namespace catlinkui
