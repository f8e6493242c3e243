/*
 * Builds and splits the "file\!table" names that tables are opened by, and keeps one process-wide
 * data path under a mutex. systemTableName reads that path, so setSystemTableNames must run first;
 * until it does, system tables resolve to bare file names.
 */
#include "pricefile/table_names.h"

#include <map>
#include <mutex>

namespace core {
namespace {

std::mutex g_pathLock;
std::string g_dataPath;

// Tables that live in a file not named after themselves.
const std::map<std::string, std::string>& sharedFiles() {
    // Built once, on the first call; any table not listed here gets a file derived from its own
    // name in systemTableName.
    static const std::map<std::string, std::string> files = {
        {"PSM_FILE", "OEM-FILE.TPS"}, {"PCK_FILE", "ORH-FILE.TPS"}, {"DupeFields", "ImpexF"},
        {"DupeDragFields", "ImpexF"}, {"FlatLayT", "ImpFlat"},      {"SubFlatLayT", "ImpFlat"},
        {"ImpLayT", "ImpLayt"},       {"SubImpLayT", "ImpLayt"},    {"DestF", "ImpexD"},
        {"SourcF", "ImpexD"},         {"outlayt", "ImpexD"},        {"subotlayt", "ImpexD"},
        {"exportsels", "ImpexD"}};
    return files;
}

} // namespace

std::string joinTableName(const std::string& file, const std::string& table) {
    return file + kTableSeparator + table;
}

TableName splitTableName(const std::string& fullName) {
    const auto at = fullName.rfind(kTableSeparator);
    // The separator is two characters, so the table starts at at + 2:
    // "/srv/DATA/SUPPLIER.TPS\!CAT_FILE" gives "/srv/DATA/SUPPLIER.TPS" and "CAT_FILE".
    if (at != std::string::npos) return {fullName.substr(0, at), fullName.substr(at + 2)};
    const auto slash = fullName.find_last_of('/');
    // Without a separator the table is the base name up to its first dot: "/srv/DATA/SUPPLIER.TPS"
    // gives table "SUPPLIER", and a name with no dot keeps its whole base.
    std::string base = fullName.substr(slash == std::string::npos ? 0 : slash + 1);
    return {fullName, base.substr(0, base.find('.'))};
}

std::string fileLabel(const std::string& fullName) {
    return splitTableName(fullName).file;
}

std::string tableLabel(const std::string& fullName) {
    const TableName name = splitTableName(fullName);
    return name.table + " in " + name.file;
}

PriceFileNames setPriceFileNames(const std::string& priceFilePath) {
    PriceFileNames names;
    names.path = priceFilePath;
    names.CAT = joinTableName(priceFilePath, "CAT_FILE");
    names.DIS = joinTableName(priceFilePath, "DIS_FILE");
    names.MKU = joinTableName(priceFilePath, "MKU_FILE");
    names.MTX = joinTableName(priceFilePath, "MTX_FILE");
    names.SET = joinTableName(priceFilePath, "SET_FILE");
    names.TAX = joinTableName(priceFilePath, "TAX_FILE");
    return names;
}

void setSystemTableNames(const std::string& path) {
    std::lock_guard lock(g_pathLock);
    g_dataPath = path;
    // An empty path stays empty, so system files are then named relative to the working folder.
    if (!g_dataPath.empty() && g_dataPath.back() != '/') g_dataPath += '/';
}

std::string dataPath() {
    std::lock_guard lock(g_pathLock);
    // Returned by value, so the caller's copy stays valid after the lock is released.
    return g_dataPath;
}

std::string systemTableName(const std::string& table) {
    const auto shared = sharedFiles().find(table);
    std::string file;
    if (shared != sharedFiles().end()) {
        file = shared->second;
    } else {
        file = table;
        // Underscores become hyphens, so "CTL_FILE" gives "CTL-FILE.TPS".
        for (char& c : file)
            if (c == '_') c = '-';
        file += ".TPS";
    }
    return joinTableName(dataPath() + file, table);
}

} // namespace core
