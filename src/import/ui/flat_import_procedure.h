#pragma once

class QWidget;

namespace importui {

// The Import menu's "General ASCII File": file selection, analysis and field
// positions, then the wizard; the wizard's first step going back returns to the
// field positions as they are, without a new selection or analysis.
void runFlatImport(QWidget* frame);

// Registers "GetAsciiFile", the delimited-file and workbook wizards ("ImportCSV",
// "ImportExcel") and the delivery window ("ImportSelection").
void registerImportProcedures();

} // namespace importui
