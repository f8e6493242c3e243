#pragma once

namespace documentsui {

// Registers "BrowseORH_FILE" ("Browse Orders", given the price file whose parts the
// lines take) with the order form "UpdateORH_FILE" and its line forms.
void registerOrderWindows();

} // namespace documentsui
