/*
 * Applies the rules of the linked-program settings form: the stock file each program type gets,
 * the data path's trailing separator and its check, the export options a stock file allows, the
 * range of system definitions, the next free identifier, and the barcode flag kept in the program
 * INI file.
 */
#include "linked/link_settings.h"

#include "linked/linked_file_set.h"
#include "pricefile/app_paths.h"
#include "pricefile/table_names.h"
#include "runtime/ini_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace linked {
namespace {

constexpr const char* kTorquelyStock = "TQSTOCK.TPS";
constexpr const char* kKorvoStock = "KVSTOCK.TPS";
// The highest of the seeded definitions.
constexpr std::int32_t kLastSeedId = 104;

} // namespace

std::string stockNameForType(const std::string& type) {
    if (type == kTorquely) return kTorquelyStock;
    if (type == kKorvo) return kKorvoStock;
    return {};
}

std::string withDataPathSeparator(std::string path) {
    // For example, "/TQ2/DATA1" becomes "/TQ2/DATA1/"; an empty path stays empty.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

void completeDefinition(LnkRecord& link) {
    link.STOCKNAME = stockNameForType(link.PROG_NAME);
    link.DATAPATH = withDataPathSeparator(link.DATAPATH);
}

std::string dataPathProblem(const LnkRecord& link) {
    if (link.DATAPATH.empty()) return {};
    std::error_code error;
    // A failing check sets error and returns false, so the path is then reported as missing.
    if (std::filesystem::is_directory(link.DATAPATH, error)) return {};
    return "The Data Path of Program " + link.DATAPATH +
           " Does Not exist.\nChoose the folder that holds the linked program's data.";
}

ExportOptionControls exportOptionControls(const std::string& stockName) {
    // A Korvo stock file keeps the struct's defaults, with every option on.
    if (stockName == kKorvoStock) return {};
    if (stockName == kTorquelyStock) return {true, false, false};
    return {false, false, false};
}

bool isSystemDefinition(std::int32_t id) {
    return id <= kNotLinkedId;
}

std::int32_t nextLinkId(core::TableContext& context) {
    core::OpenedTable<LnkRecord> lnk(context, core::systemTableName("LNK_FILE"), lnkLayout());
    lnk.setKey(lnk.key("K_ID"));
    // Stepping back from the end of the ID key gives the highest ID. An empty table gives 0, so
    // the result is at least 105.
    const std::int32_t highest = lnk.previous() ? lnk.record.ID : 0;
    return std::max(highest, kLastSeedId) + 1;
}

bool updateBarcodes() {
    // Only the exact text "1" counts as on; a missing entry is off.
    return runtime::IniFile(core::appPaths().programIni).get("Main", "Update_Barcodes") == "1";
}

bool setUpdateBarcodes(bool on) {
    runtime::IniFile ini(core::appPaths().programIni);
    ini.set("Main", "Update_Barcodes", on ? "1" : "0");
    return ini.save();
}

} // namespace linked
