/*
 * Creates, checks and opens price files. createPriceFile writes every table, the catalogue index
 * and the default settings inside the creation callback. readSettings makes sure an opened file
 * has one settings record. priceFileProblem diagnoses a path without showing anything, and
 * PriceFile opens the six tables and reads the settings as it is built.
 */
#include "pricefile/price_file.h"

#include "pricefile/part_search_index.h"
#include "pricefile/price_file_location.h"
#include "pricefile/standard_message.h"
#include "store/data_file.h"

#include <filesystem>

namespace core {

SetRecord defaultSettings() {
    SetRecord settings;
    // BASEPRICE 1 is also the value readSettings substitutes for a stored 0.
    settings.BASEPRICE = 1;
    settings.ROUNDFACTOR = 0;
    settings.VF1 = "Sell 1";
    settings.VF2 = "Sell 2";
    settings.VF3 = "Sell 3";
    settings.VF4 = "Sell 4";
    settings.VF5 = "Sell 5";
    settings.VF6 = "Sell 6";
    settings.VF7 = "Class";
    settings.VF8 = "Spare";
    settings.VF9 = "List";
    settings.VF10 = "Cost";
    return settings;
}

store::Status readSettings(store::RecordTable<SetRecord>& settings) {
    // An empty table shows up as kNoMoreRecords on this first read.
    settings.setKey(-1);
    store::Status status = settings.next();
    if (status.code == store::kNoMoreRecords) {
        // Two stations opening a new price file at once must not add two records.
        if (store::Status begun = settings.table().file().begin(); !begun) return begun;
        // The read is repeated inside the transaction: if another station added the record since
        // the first read, that record is kept and no second one is added.
        settings.setKey(-1);
        status = settings.next();
        if (status.code == store::kNoMoreRecords) {
            settings.record = defaultSettings();
            status = settings.add();
        }
        // The transaction commits only when the re-read or the add succeeded; any failure rolls it
        // back, and the failing status is returned.
        if (status)
            status = settings.table().file().commit();
        else
            settings.table().file().rollback();
    }
    if (status && settings.record.BASEPRICE == 0) settings.record.BASEPRICE = 1;
    return status;
}

store::Status createPriceFile(const std::string& path) {
    std::shared_ptr<store::DataFile> file;
    return store::DataFile::create(path, file, [](const std::shared_ptr<store::DataFile>& made) {
        store::Status filled;
        for (const store::TableSpec* spec : priceFileSpecs()) {
            // Once a step fails, the later tables are skipped, and the first failure is what the
            // callback returns.
            if (filled) filled = made->createTable(*spec);
            if (filled) filled = keepSearchIndexOf(*made, *spec);
        }
        if (filled) {
            store::RecordTable<SetRecord> settings(made, setLayout());
            settings.record = defaultSettings();
            filled = settings.add();
        }
        return filled;
    });
}

std::string priceFileProblem(const std::string& path) {
    std::error_code error;
    if (path.empty()) return "no price file is named";
    // The name, existence and system-file tests come before any open; the table checks follow on a
    // shared open.
    if (!store::DataFile::exists(path)) return path + " is not there";
    if (isSystemFile(path)) return path + " is one of the program's own files";
    std::shared_ptr<store::DataFile> file;
    if (store::Status status = store::DataFile::open(path, store::OpenMode::Shared, file); !status)
        return status.text;
    if (!file->hasTable(catLayout().spec().name)) return path + " holds no catalogue";
    // Only a layout difference is reported here; other checkTable results pass.
    for (const store::TableSpec* spec : priceFileSpecs())
        if (file->checkTable(*spec).code == store::kLayoutDiffers)
            return path + " has an earlier layout (pricedex upgrades it when it opens it)";
    return {};
}

PriceFile::PriceFile(TableContext& context, const std::string& path)
    : names(setPriceFileNames(path)), CAT(context, names.CAT, catLayout()),
      DIS(context, names.DIS, disLayout()), MKU(context, names.MKU, mkuLayout()),
      MTX(context, names.MTX, mtxLayout()), SET(context, names.SET, setLayout()),
      TAX(context, names.TAX, taxLayout()) {
    // A failed settings read is shown as standard message 35, but the tables stay open.
    if (store::Status status = readSettings(SET); !status)
        standardMessage(35, {errorItem(status), tableLabel(names.SET)});
}

} // namespace core
