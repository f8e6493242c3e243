#pragma once

#include "linked/export_settings.h"
#include "linked/linked_file_set.h"
#include "linked/linked_table.h"
#include "pricing/price_calculation.h"

#include <functional>
#include <string>
#include <vector>

namespace linked {

// Export of tagged parts (new stock records added, existing ones filled), or the
// update of the prices of every part the stock file already holds.
enum class StockRun { Export, PriceUpdate };

// Beside `read`, the counts say what the linked files hold: a batch of writes that
// could not be committed is counted nowhere.
struct ExportCounts {
    long long read = 0;      // parts worked through
    long long added = 0;     // linked records added
    long long updated = 0;   // linked records of which some value changed
    long long unchanged = 0; // linked records that already held what the part gives
    long long skipped = 0;   // parts no longer in the price file, or not in the stock file
};

struct ExportOutcome {
    ExportCounts counts;
    bool cancelled = false;
    // Why the run could not start or had to stop; empty when it ran to its end.
    std::string error;
    // A record that could not be written: the file and the store's text. The run goes on.
    std::vector<std::string> writeErrors;
};

// Called with the parts done, the whole-number percentage and the code of the part just
// done; false stops the run after the part in hand (what was written stays).
using ExportProgress = std::function<bool(long long done, int percent, const std::string& part)>;

// Writes the parts of `priceFile` to the stock file of `link` (KORVO or Torquely):
// the codes of `tagged` from its last entry to its first for an export, every part
// in code order for a price update. Writes go in short batches inside transactions.
ExportOutcome exportStock(const std::string& priceFile, const ActiveLink& link,
                          const ExportSettings& settings, StockRun run,
                          const std::vector<std::string>& tagged, const ExportProgress& progress);

// Adds `part` to the KORVO stock file `astk` as an export adds a new stock record,
// when the file does not hold its code; done without a write when it does.
store::Status addMissingKorvoStock(LinkedTable& astk, const core::CatRecord& part,
                                   const core::PriceGroup& prices, const ExportSettings& settings,
                                   bool& added);

// Writes every part of `priceFile` to the KORVO catalogue for the settings'
// preferred supplier, adding the supplier and group rows it needs once.
ExportOutcome exportKorvoCatalogue(const std::string& priceFile, const LinkedFileSet& files,
                                   const ExportSettings& settings, const ExportProgress& progress);

} // namespace linked
