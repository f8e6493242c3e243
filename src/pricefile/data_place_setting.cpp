/*
 * Reads [DATA] DATABASE from the program INI file. An empty or missing value keeps the data folder
 * on disk; any other value places it in that database.
 */
#include "pricefile/data_place_setting.h"

#include "runtime/ini_file.h"
#include "store/data_place.h"

namespace core {

void placeDataFiles(const std::string& programIni, const std::string& dataPath) {
    const std::string database = runtime::IniFile(programIni).get("DATA", "DATABASE");
    if (database.empty())
        store::placeFolderOnDisk(dataPath);
    else
        store::placeFolderInDatabase(dataPath, database);
}

} // namespace core
