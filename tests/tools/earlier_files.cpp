/*
 * Writes data files in the older table layouts for the upgrade tests. freshFile removes and
 * recreates a file, createTable adds a table from a spec and opens it, and addRow fills a cleared
 * record by field name; every failure throws std::runtime_error. The price file gets a catalogue
 * of the requested size plus one record in each code table and the settings table, and each system
 * file gets one record.
 */
#include "earlier_files.h"

#include "documents/document_tables.h"
#include "linked/link_table.h"
#include "pricefile/earlier_layouts.h"
#include "pricefile/price_file_tables.h"
#include "store/table.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace testsupport {
namespace {

std::shared_ptr<store::DataFile> freshFile(const std::string& path) {
    // Any file left at path is removed, so each call starts from an empty file.
    std::filesystem::remove(path);
    std::shared_ptr<store::DataFile> file;
    if (!store::DataFile::create(path, file)) throw std::runtime_error("cannot create " + path);
    return file;
}

// Adds one record given as field name = value pairs; the other fields stay blank.
void addRow(store::Table& table,
            std::initializer_list<std::pair<const char*, store::Value>> values) {
    // Clearing first leaves every field not named blank.
    table.clear();
    for (const auto& [name, value] : values)
        table.record()[static_cast<std::size_t>(table.spec().fieldIndex(name))] = value;
    if (!table.add()) throw std::runtime_error("cannot add to " + table.spec().name);
}

std::unique_ptr<store::Table> createTable(const std::shared_ptr<store::DataFile>& file,
                                          const store::TableSpec& spec) {
    if (!file->createTable(spec)) throw std::runtime_error("cannot create " + spec.name);
    return std::make_unique<store::Table>(file, spec);
}

using V = store::Value;
// text and number pin the Value alternative: number makes integers std::int64_t, and text builds
// from a std::string.
V text(const std::string& value) {
    return V(value);
}
V number(std::int64_t value) {
    return V(value);
}

} // namespace

void writeEarlierPriceFile(const std::string& path, std::size_t parts) {
    auto file = freshFile(path);
    auto cat = createTable(file, core::earlierCatSpec());
    // Keys are dropped while the catalogue loads and rebuilt by buildKeys after the last commit.
    cat->dropKeys();
    file->begin();
    char code[16];
    for (std::size_t i = 1; i <= parts; ++i) {
        // Zero-padded to seven digits, e.g. i = 42 gives "P0000042"; the 16-byte buffer holds the
        // letter, up to 14 digits and the terminator.
        std::snprintf(code, sizeof code, "P%07zu", i);
        // Values follow i, e.g. i = 3 gives SELL 33.0, LIST 3.5, COST 3, markup "R" and class
        // "GR3". i = 10 gives SELL 0.0, no markup code, class "GR10" and the note "Note for
        // P0000010".
        addRow(*cat, {{"CODE", text(code)},
                      {"DESC", text("PART " + std::to_string(i))},
                      {"SELL", V(i % 3 == 0 ? 11.0 * static_cast<double>(i % 100) : 0.0)},
                      {"LIST", V(static_cast<double>(i % 1000) + 0.5)},
                      {"COST", V(static_cast<double>(i % 500))},
                      {"DISC_CODE", text("T")},
                      {"MARKUP_CODE", text(i % 2 ? "R" : "")},
                      {"CLASS_CODE", text("GR" + std::to_string(i % 90))},
                      {"MIN_ORDER", number(2)},
                      {"NOTES", text(i % 10 == 0 ? "Note for " + std::string(code) : "")}});
        // A commit every 50,000 records splits a large load into several transactions, e.g.
        // 120,000 parts commit at 50,000, at 100,000 and after the loop.
        if (i % 50'000 == 0) {
            file->commit();
            file->begin();
        }
    }
    file->commit();
    cat->buildKeys();
    // The code tables are made after the catalogue's keys are rebuilt, each holding one record.
    auto dis = createTable(file, core::earlierDisSpec());
    addRow(*dis, {{"CODE", text("T")}, {"RATE", V(20.0)}, {"OTHERRATE", V(25.0)}});
    auto tax = createTable(file, core::earlierTaxSpec());
    addRow(*tax, {{"CODE", text("*")}, {"RATE", V(10.0)}});
    auto mku = createTable(file, core::earlierMkuSpec());
    addRow(
        *mku,
        {{"CODE", text("R")}, {"RATE", V(30.0)}, {"SELL2RATE", V(10.0)}, {"SELL2FROM", number(2)}});
    auto settings = createTable(file, core::earlierSetSpec());
    addRow(*settings, {{"BASEPRICE", number(1)},
                       {"ROUNDFACTOR", number(5)},
                       {"VF1", text("Retail")},
                       {"VF2", text("Trade")},
                       {"VF3", text("Fleet")},
                       {"VF4", text("RRP")},
                       {"VF5", text("Nett")},
                       {"DBSETTINGS", text("0000000001")},
                       {"PREFSUPP", text("SUP1")}});
    // An empty table in the current mtx layout, not an earlier one.
    createTable(file, core::mtxLayout().spec());
}

void writeEarlierSystemFiles(const std::string& dataPath) {
    // File names are appended to dataPath without a separator, so dataPath is expected to end in
    // one.
    auto ctlFile = freshFile(dataPath + "CTL-FILE.TPS");
    auto ctl = createTable(ctlFile, core::earlierCtlSpec());
    // OPTIONS holds 50 "Y" characters.
    addRow(*ctl, {{"OPTIONS", text(std::string(50, 'Y'))},
                  {"NAME", text("Smith Mowers")},
                  {"UNUSED", number(42)},
                  {"LINKED_ID", number(100)},
                  {"MAXWEIGHT", number(250)}});
    auto lnkFile = freshFile(dataPath + "LNK-FILE.TPS");
    auto lnk = createTable(lnkFile, linked::earlierLnkSpec());
    addRow(*lnk, {{"ID", number(103)},
                  {"PROG_NAME", text("KORVO")},
                  {"PROG_DESC", text("KORVO at the shop")},
                  {"DATAPATH", text("/srv/korvo/")},
                  {"STOCKNAME", text("KVSTOCK.TPS")},
                  {"OWRITE_COST", number(1)}});
    auto orhFile = freshFile(dataPath + "ORH-FILE.TPS");
    auto orh = createTable(orhFile, documents::earlierOrhSpec());
    addRow(*orh, {{"ID", number(1)},
                  {"DOCNO", number(10100)},
                  {"DOCTYPE", text("ORDER")},
                  {"SUPPID", number(7)}});
}

} // namespace testsupport
