/*
 * Saves and restores an import map in two working tables of the station's ImpexD file, one row per
 * source field and one per destination, and serves two helpers of the import screen: the 10 % tax
 * code and the path of the price file to import into. Each table is rewritten whole in its own
 * transaction on store, and read back in SEQ order on load.
 */
#include "import/engine/work_tables.h"

#include "pricefile/open_table.h"
#include "pricefile/price_file.h"
#include "pricefile/price_file_location.h"
#include "pricefile/table_names.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace import {
namespace {

constexpr double kDefaultTaxRate = 10.0;

std::string workTable(const std::string& workingDir, const char* table) {
    // The folder is joined to "ImpexD" with no separator added, so workingDir must already end
    // with one.
    return core::joinTableName(workingDir + "ImpexD", table);
}

// Empties `table` and writes `rows` into it in one transaction.
template <class Row>
store::Status rewrite(core::OpenedTable<Row>& table, const std::vector<Row>& rows) {
    store::DataFile& file = table.table().file();
    store::Status status = file.begin();
    // With key -1 set, each row next() reaches is erased until none is left; the first failing
    // erase or add ends the work and returns before the commit.
    table.setKey(-1);
    while (status && table.next())
        status = table.erase();
    for (const Row& row : rows) {
        if (!status) break;
        table.record = row;
        status = table.add();
    }
    if (!status) return status;
    return file.commit();
}

} // namespace

const store::Layout<SourceField>& sourcfLayout() {
    using R = SourceField;
    // Built on the first call and shared after it; K_SEQ is unique, so a second source with the
    // same SEQ makes its add fail.
    static const auto layout = store::Layout<R>("SourcF", "SOF")
                                   .shortInt("SEQ", &R::SEQ)
                                   .text("DESC", 60, &R::DESC)
                                   .text("TYPE", 1, &R::TYPE)
                                   .shortInt("STARTPOS", &R::STARTPOS)
                                   .shortInt("LENGTH", &R::LENGTH)
                                   .key("K_SEQ", {"SEQ"}, store::Unique)
                                   .key("K_STARTPOS", {"STARTPOS"});
    return layout;
}

const store::Layout<DestinationField>& destfLayout() {
    using R = DestinationField;
    static const auto layout = store::Layout<R>("DestF", "DES")
                                   .shortInt("SEQ", &R::SEQ)
                                   .text("DESC", 30, &R::DESC)
                                   .shortInt("DESTFSEQ", &R::DESTFSEQ)
                                   .text("DESTFDESC", 30, &R::DESTFDESC)
                                   .text("TYPE", 1, &R::TYPE)
                                   .text("OVERRIDE", 60, &R::OVERRIDE)
                                   .key("K_SEQ", {"SEQ"}, store::Unique)
                                   .key("K_DESC", {"DESC"}, store::NoCase);
    return layout;
}

store::Status storeWorkTables(const std::string& workingDir, const ImportMap& map) {
    core::TableContext context;
    core::OpenedTable<SourceField> sources(context, workTable(workingDir, "SourcF"),
                                           sourcfLayout());
    core::OpenedTable<DestinationField> destinations(context, workTable(workingDir, "DestF"),
                                                     destfLayout());
    // Sources are committed before the destinations are written, so a failure in the second
    // rewrite leaves the new sources beside the old destinations.
    if (store::Status status = rewrite(sources, map.sources); !status) return status;
    return rewrite(destinations,
                   std::vector<DestinationField>(map.destinations.begin(), map.destinations.end()));
}

store::Status loadWorkTables(const std::string& workingDir, ImportMap& map) {
    core::TableContext context;
    core::OpenedTable<SourceField> sources(context, workTable(workingDir, "SourcF"),
                                           sourcfLayout());
    core::OpenedTable<DestinationField> destinations(context, workTable(workingDir, "DestF"),
                                                     destfLayout());
    // The map is cleared first, so only the rows read fill it; destinations whose SEQ is outside 1
    // to kDestinationCount are dropped, and success is returned whatever was read.
    map = ImportMap();
    sources.setKey(sources.key("K_SEQ"));
    while (sources.next())
        map.sources.push_back(sources.record);
    destinations.setKey(destinations.key("K_SEQ"));
    while (destinations.next())
        if (destinations.record.SEQ >= 1 && destinations.record.SEQ <= kDestinationCount)
            map.destination(destinations.record.SEQ) = destinations.record;
    return {};
}

double provideImportTaxRate(const std::string& priceFile) {
    core::TableContext context;
    core::PriceFile file(context, priceFile);
    auto& tax = file.TAX;
    tax.setKey(-1);
    // Only a rate exactly equal to 10.0 matches; when none does, a "*" code is added and 10 is
    // returned either way.
    while (tax.next())
        if (tax.record.RATE == kDefaultTaxRate) return tax.record.RATE;
    tax.record = core::TaxRecord{"*", kDefaultTaxRate, 0};
    tax.add();
    return kDefaultTaxRate;
}

std::string importTargetPath(const std::string& typed, const std::string& workingDir) {
    std::filesystem::path path(typed);
    if (!path.has_parent_path()) {
        // A typed "smith.csv" loses its extension and becomes SMITH.TPS in the new price file
        // folder.
        std::string name = path.stem().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        path = std::filesystem::path(core::newPriceFileFolder(workingDir)) / (name + ".TPS");
    }
    return core::existingCaseVariant(path.string());
}

} // namespace import
