#pragma once

namespace coreui {

// Registers the code-table browses of a price file: "BrowseDIS_File",
// "BrowseTAX_File", "BrowseMKU_FILE" and "BrowseMTX_File", and the settings form
// "UpdateSET_File".
void registerCodeTableProcedures();

} // namespace coreui
