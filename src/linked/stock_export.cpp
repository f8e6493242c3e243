/*
 * Writes price-file parts into a linked stock table, either KORVO's ASTK or Torquely's STK.
 * `exportStock` opens the stock file and walks either the tagged codes from last to first (export)
 * or every catalogue record in key order (price update). For each part it computes prices with
 * `PriceCalculator` and passes the part to `writeStockRecord` between `beginPart` and `endPart` of
 * `ExportBatches`, which groups writes into transactions and drives progress. `writeStockRecord`
 * looks the code up, lets `fillKorvo` or `fillTorquely` edit the buffer, then adds the record or
 * rewrites it comparing only the exported fields. `addMissingKorvoStock` reuses `fillKorvo` for
 * one part outside that loop.
 */
#include "linked/stock_export.h"

#include "linked/export_batches.h"
#include "linked/linked_table.h"
#include "pricefile/price_file.h"
#include "pricing/price_calculator.h"
#include "runtime/day_number.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace linked {
namespace {

// Torquely codes and bar codes are 15 characters.
constexpr std::size_t kTorquelyCodeWidth = 15;
// The character of SET:DBSETTINGS that marks the exported stock with user flag 3.
constexpr std::size_t kUserFlag3Setting = 10;

// Goes through `setNumber`, so a price bound for a DECIMAL field is rounded to that field's
// places.
void setPrice(LinkedTable& table, const char* field, double value) {
    table.setNumber(field, value);
}

// A KORVO stock record from a catalogue part; `added` when it was just cleared.
void fillKorvo(LinkedTable& astk, const core::CatRecord& part, const core::PriceGroup& prices,
               const ExportSettings& settings, StockRun run, bool added, bool userFlag3) {
    // Used for every new record, and again on an export when the record holds no stock.
    const auto setLedgers = [&] {
        astk.setInteger("GLCODE", settings.assetLedger);
        astk.setInteger("RGLCODE", settings.revenueLedger);
        astk.setInteger("EGLCODE", settings.expenseLedger);
    };
    const OverwriteFlags& overwrite = settings.overwrite;
    // Defaults only a new record gets. Every field not set here stays as `clear()` left it.
    if (added) {
        astk.setText("CODE", part.CODE);
        astk.setText("BARCODE", part.BARCODE);
        astk.setText("DESC", part.DESC);
        setLedgers();
        astk.setInteger("GST", 1);
        astk.setText("PRICES_PER", "Each");
        astk.setText("STATUS", "A");
        astk.setText("TCLASS", "S");
        astk.setText("PREFSUP", settings.preferredSupplier);
        astk.setText("PRICE_GRP", settings.priceGroup);
        astk.setText("S_GROUP", settings.stockGroup);
        astk.setText("SUBGRP", settings.subGroup);
        if (userFlag3) astk.setInteger("USER_FLAG3", 1);
    }
    const bool exporting = run == StockRun::Export;
    // On an export, an existing record whose `ON_HAND` plus `AL_ON_HAND` is exactly zero has its
    // ledgers reset to the settings' codes. A price update never changes them.
    if (exporting && (astk.decimal("ON_HAND") + astk.decimal("AL_ON_HAND")) == runtime::Decimal())
        setLedgers();
    // A supersede code already held is kept; only a blank one takes `part.SUPER`. `STATUS` becomes
    // "S" and `SS_AUTO` "Y" whenever the resulting code is not empty, even on a price update.
    if (astk.text("SS_CODE").empty()) astk.setText("SS_CODE", part.SUPER);
    const bool superseded = !astk.text("SS_CODE").empty();
    astk.setText("STATUS", superseded ? "S" : "A");
    astk.setText("SS_AUTO", superseded ? "Y" : "N");
    if (overwrite.desc) astk.setText("DESC", part.DESC);
    // Group and subgroup are overwritten only on an export, and an empty setting never blanks a
    // stored value.
    if (exporting && overwrite.group && !settings.stockGroup.empty())
        astk.setText("S_GROUP", settings.stockGroup);
    if (exporting && overwrite.subGroup && !settings.subGroup.empty())
        astk.setText("SUBGRP", settings.subGroup);
    // A new record already got `PREFSUP` and `BARCODE` in the block above, so these apply only to
    // existing records.
    if (!added && overwrite.prefSupp) astk.setText("PREFSUP", settings.preferredSupplier);
    if (!added && overwrite.barcode) astk.setText("BARCODE", part.BARCODE);
    if (added || overwrite.cost) {
        setPrice(astk, "L_COST_INCTX", prices.COST_INC);
        setPrice(astk, "L_COST_EXTX", prices.COST_EX);
        // `VAL_AV_LAST` is copied from the stored `L_COST_EXTX`, so it takes the value after
        // rounding to that field's places.
        if (added) astk.setDecimal("VAL_AV_LAST", astk.decimal("L_COST_EXTX"));
    }
    if (added || overwrite.list) setPrice(astk, "CAT_PRICE", part.LIST);
    // Sell flag 0 drives both `RETAIL` and `PRICE_1`. In the loop, flag i writes `PRICE_(i+1)`. A
    // sell price whose flag is off stays blank on a new record.
    if (overwrite.sell[0]) setPrice(astk, "RETAIL", prices.SELL_INC[0]);
    for (std::size_t i = 0; i < overwrite.sell.size(); ++i)
        if (overwrite.sell[i])
            setPrice(astk, ("PRICE_" + std::to_string(i + 1)).c_str(), prices.SELL_INC[i]);
}

// A Torquely stock record from a catalogue part.
void fillTorquely(LinkedTable& stk, const core::CatRecord& part, const core::PriceGroup& prices,
                  const ExportSettings& settings, bool added) {
    // Code and bar code are cut to 15 characters, the same cut `writeStockRecord` applies to the
    // lookup key.
    if (added) {
        stk.setText("CODE", part.CODE.substr(0, kTorquelyCodeWidth));
        stk.setText("DESC", part.DESC);
        stk.setText("BARCODE", part.BARCODE.substr(0, kTorquelyCodeWidth));
        stk.setText("STATUS", "A");
        stk.setText("STKTYP", "P");
        stk.setText("SELLBY", "Q");
        stk.setText("ALLOW_DISC", "Y");
        stk.setText("GSTCODE", "A");
    }
    if (settings.overwrite.desc) stk.setText("DESC", part.DESC);
    if (added || settings.overwrite.cost) {
        stk.setNumber("COST", prices.COST_INC);
        stk.setNumber("OTHERCOST", prices.COST_INC);
        // `AVGCOST` is replaced only when on-hand rounds to below one cent. For example, 0.004
        // rounds to 0.00 and is replaced, 0.02 keeps its average cost, and any negative quantity
        // is replaced.
        if (std::round(stk.number("ON_HAND") * 100) / 100 < 0.001)
            stk.setNumber("AVGCOST", prices.COST_INC);
    }
    // All three unit prices are written on every call, whatever the sell flags say.
    for (int i = 0; i < 3; ++i)
        stk.setNumber(("UNIT_" + std::to_string(i + 1)).c_str(),
                      prices.SELL_INC[static_cast<std::size_t>(i)]);
    // `LIST` is `UNIT_1` read back after storing, less the first sell tax. For example, 11.00 less
    // 1.00 gives 10.00.
    if (added) stk.setNumber("LIST", stk.number("UNIT_1") - prices.SELL_TAX[0]);
}

// The fields an export may write to a stock record that is there already. Only those
// whose values change are written, so a price update leaves the keys of groups,
// descriptions and bar codes alone and a record whose prices stand is not touched.
const std::vector<std::size_t>& exportedFields(const LinkedTable& stock) {
    // The index lists are built once, on the first call, and reused for every record after that.
    static const auto fields = [](LinkedFile file, std::vector<const char*> names) {
        std::vector<std::size_t> indexes;
        for (const char* name : names)
            indexes.push_back(static_cast<std::size_t>(linkedSpec(file).fieldIndex(name)));
        return indexes;
    };
    static const std::vector<std::size_t> korvo = fields(
        LinkedFile::ASTK,
        {"BARCODE", "DESC",    "GLCODE",  "RGLCODE", "EGLCODE",      "STATUS",      "SS_CODE",
         "SS_AUTO", "S_GROUP", "SUBGRP",  "PREFSUP", "L_COST_INCTX", "L_COST_EXTX", "CAT_PRICE",
         "RETAIL",  "PRICE_1", "PRICE_2", "PRICE_3", "PRICE_4",      "PRICE_5",     "PRICE_6"});
    static const std::vector<std::size_t> torquely = fields(
        LinkedFile::STK, {"DESC", "COST", "OTHERCOST", "AVGCOST", "UNIT_1", "UNIT_2", "UNIT_3"});
    // Any file other than STK gets the KORVO list.
    return stock.file() == LinkedFile::STK ? torquely : korvo;
}

// One part into the stock file: rewritten when there, added when exporting.
void writeStockRecord(LinkedTable& stock, const core::CatRecord& part,
                      const core::PriceGroup& prices, const ExportSettings& settings, StockRun run,
                      bool userFlag3, ExportCounts& counts, std::vector<std::string>& writeErrors) {
    const bool torquely = stock.file() == LinkedFile::STK;
    const int codeKey = stock.key(torquely ? "K_CODE" : "CODE_KEY");
    // The buffer is cleared so the key lookup sees only the code. A successful `get` then loads
    // the whole record, which the fill functions edit, so unused fields are written back as they
    // were read.
    stock.clear();
    stock.setText("CODE", torquely ? part.CODE.substr(0, kTorquelyCodeWidth) : part.CODE);
    const store::Status read = stock.table().get(codeKey);
    const bool found = read.ok();
    // A record that could not be read is not one that is missing: adding it would write a
    // second, skipping it would count it as not held.
    if (!found && read.code != store::kRecordNotFound) {
        writeErrors.push_back(stock.dataFile().path() + " (" + part.CODE + "): " + read.text);
        return;
    }
    // A price update never adds records: a part missing from the stock file is only counted as
    // skipped.
    if (!found && run == StockRun::PriceUpdate) {
        ++counts.skipped;
        return;
    }
    // After a failed lookup the buffer may hold leftovers, so a new record starts from blanks and
    // gets only what the fill sets.
    if (!found) stock.clear();
    if (torquely)
        fillTorquely(stock, part, prices, settings, !found);
    else
        fillKorvo(stock, part, prices, settings, run, !found, userFlag3);
    // `addOrUpdate` sets `changed`; a plain `add` leaves it alone. A new record counts as added, a
    // rewrite as updated or unchanged. A failed write counts nothing but records an error, and the
    // run goes on.
    bool added = false, changed = true;
    const store::Status written =
        found ? stock.table().addOrUpdate(codeKey, exportedFields(stock), added, &changed)
              : stock.table().add();
    if (!written)
        writeErrors.push_back(stock.dataFile().path() + " (" + part.CODE + "): " + written.text);
    else
        ++(!found ? counts.added : changed ? counts.updated : counts.unchanged);
}

} // namespace

// Any read result other than not-found returns at once with `added` false. That includes a found
// record, which returns the success status. A new record is filled as an export with user flag 3
// off.
store::Status addMissingKorvoStock(LinkedTable& astk, const core::CatRecord& part,
                                   const core::PriceGroup& prices, const ExportSettings& settings,
                                   bool& added) {
    astk.clear();
    astk.setText("CODE", part.CODE);
    added = false;
    const store::Status read = astk.table().get(astk.key("CODE_KEY"));
    if (read.code != store::kRecordNotFound) return read;
    astk.clear();
    fillKorvo(astk, part, prices, settings, StockRun::Export, true, false);
    added = true;
    return astk.table().add();
}

ExportOutcome exportStock(const std::string& priceFile, const ActiveLink& link,
                          const ExportSettings& settings, StockRun run,
                          const std::vector<std::string>& tagged, const ExportProgress& progress) {
    ExportOutcome outcome;
    const auto stockFile = link.files.stockFile();
    // No stock file in the link gives an empty outcome: nothing counted and no error.
    if (!stockFile) return outcome;
    std::unique_ptr<LinkedTable> stock;
    const std::string path = link.files.path(*stockFile);
    if (const store::Status opened = LinkedTable::open(*stockFile, path, stock); !opened) {
        outcome.error = openProblem(path, opened);
        return outcome;
    }
    core::TableContext context;
    core::PriceFile file(context, priceFile);
    core::PriceCalculator calculator(file);
    // User flag 3 is on only when character 10 of DBSETTINGS is '1'. A shorter string leaves it
    // off.
    const std::string& dbSettings = file.SET.record.DBSETTINGS;
    const bool userFlag3 =
        dbSettings.size() > kUserFlag3Setting && dbSettings[kUserFlag3Setting] == '1';
    auto& cat = file.CAT;
    const int byCode = cat.key("K_CODE");
    const bool exporting = run == StockRun::Export;
    // The progress total is the number of tagged codes on an export, or the number of catalogue
    // records on a price update.
    ExportBatches batches({&stock->dataFile()},
                          exporting ? static_cast<long long>(tagged.size()) : cat.records(),
                          progress, outcome.counts);
    // Returns false to end the loop, either on a batch error or when progress asks to stop. `read`
    // goes straight into `outcome.counts`, while the other counts go to the pending batch. A part
    // not in the price file skips `beginPart` but still reaches `endPart`, so progress still
    // advances.
    const auto handle = [&](bool inPriceFile) {
        ++outcome.counts.read;
        if (!inPriceFile) {
            ++batches.pending().skipped;
        } else if (const store::Status begun = batches.beginPart(); !begun) {
            outcome.error = stock->dataFile().path() + ": " + begun.text;
            return false;
        } else {
            writeStockRecord(*stock, cat.record, calculator.calculate(cat.record), settings, run,
                             userFlag3, batches.pending(), outcome.writeErrors);
        }
        bool stop = false;
        if (const store::Status committed = batches.endPart(cat.record.CODE, stop); !committed) {
            outcome.error = stock->dataFile().path() + ": " + committed.text;
            return false;
        }
        outcome.cancelled = stop;
        return !stop;
    };
    // A part the price file could not be read for stops the run: it is neither skipped nor
    // the last one.
    const auto unread = [&](const store::Status& read) {
        outcome.error = priceFile + ": " + read.text;
    };
    if (exporting) {
        for (auto code = tagged.rbegin(); code != tagged.rend(); ++code) {
            cat.clear();
            cat.record.CODE = *code;
            const store::Status read = cat.get(byCode);
            // A tagged code missing from the price file is handled as skipped. Any other read
            // failure stops the run.
            if (!read && read.code != store::kRecordNotFound) {
                unread(read);
                break;
            }
            if (!handle(read.ok())) break;
        }
    } else {
        // Quick scan is on only for the sequential pass. A `break` from `handle` still falls
        // through to where it is turned off.
        cat.table().file().setQuickScan(true);
        cat.setKey(byCode);
        store::Status read;
        while ((read = cat.next()))
            if (!handle(true)) break;
        // The scan normally ends with `kNoMoreRecords`. A stop from `handle` leaves `read`
        // successful, so only a real read failure is reported here.
        if (!read && read.code != store::kNoMoreRecords) unread(read);
        cat.table().file().setQuickScan(false);
    }
    // Commits the last batch. Its failure is reported only when no earlier error was recorded.
    if (const store::Status committed = batches.commit(); !committed && outcome.error.empty())
        outcome.error = stock->dataFile().path() + ": " + committed.text;
    return outcome;
}

} // namespace linked
