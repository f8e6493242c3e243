#pragma once

namespace linkedui {

// Registers the linked-program windows: "BrowseLNK_File", the lookup
// "SelectKRVSupplier", and the views of a part's other stock locations
// ("BrowseKRVLocations") and alternate stock codes ("BrowseKRVAlternates"),
// which take the part's code; and the exports to the linked program.
void registerLinkedProcedures();

} // namespace linkedui
