#pragma once

#include "pricefile/open_table.h"
#include "pricefile/price_file_tables.h"
#include "pricefile/table_names.h"

#include <string>

namespace core {

// The default settings record of a new or empty price file.
SetRecord defaultSettings();

// Reads the settings record, first adding the default one when the table is
// empty. A BASEPRICE of 0 is read as 1 (List). Returns the store's status.
store::Status readSettings(store::RecordTable<SetRecord>& settings);

// Makes a new price file at `path` whole: its tables and default settings are written beside
// it and it takes its name only then, so that a failure leaves no part-made file behind.
store::Status createPriceFile(const std::string& path);

// Why the file at `path` cannot be opened as a price file, found without a message
// and without changing it: missing, one of the program's own files, not a data file,
// no catalogue in it, or a table of an earlier layout. Empty when it can.
std::string priceFileProblem(const std::string& path);

// The six tables of one price file, opened through the open step for one window
// or job, with the settings record read.
class PriceFile {
public:
    PriceFile(TableContext& context, const std::string& path);

    const PriceFileNames names;
    OpenedTable<CatRecord> CAT;
    OpenedTable<DisRecord> DIS;
    OpenedTable<MkuRecord> MKU;
    OpenedTable<MtxRecord> MTX;
    OpenedTable<SetRecord> SET;
    OpenedTable<TaxRecord> TAX;
};

} // namespace core
