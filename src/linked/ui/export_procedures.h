#pragma once

namespace linkedui {

// Registers the exports to the linked program: "ExportTaggedParts" (a list of the
// price file and the codes to export), "UpdateLinkedPrices" and
// "KorvoCatalogExport" (the price file).
void registerExportProcedures();

} // namespace linkedui
