#pragma once

namespace documentsui {

// Registers "BrowseEDI_File" ("Browse EDI Suppliers") with its form "UpdateEDI_File".
void registerEdiWindows();

} // namespace documentsui
