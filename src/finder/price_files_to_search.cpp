/*
 * Lists the price files to search: it scans the top level of each folder for .TPS files that are
 * not system files, keeps one entry per real file and orders them by file name.
 */
#include "finder/price_files_to_search.h"

#include "pricefile/app_paths.h"
#include "pricefile/price_file_location.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace finder {
namespace fs = std::filesystem;

namespace {

bool dataFileName(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::toupper);
    return extension == ".TPS" && !core::isSystemFile(path.string());
}

} // namespace

std::vector<std::string> priceFilesIn(const std::vector<std::string>& folders) {
    std::map<std::string, std::string> byName; // file name, then path: a stable order
    std::vector<fs::path> seen;
    for (const auto& folder : folders) {
        std::error_code error;
        // A folder that cannot be read sets error and yields no entries instead of throwing, so it
        // is passed over.
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            if (!entry.is_regular_file(error) || !dataFileName(entry.path())) continue;
            // Duplicates are judged by canonical path, so a file reached through two folders is
            // listed once, from the first folder.
            const fs::path canonical = fs::weakly_canonical(entry.path(), error);
            if (std::find(seen.begin(), seen.end(), canonical) != seen.end()) continue;
            seen.push_back(canonical);
            // The key joins name and path with a newline, so same-named files in different folders
            // both stay, ordered by name and then by path.
            byName.emplace(entry.path().filename().string() + '\n' + entry.path().string(),
                           entry.path().string());
        }
    }
    std::vector<std::string> paths;
    for (const auto& [name, path] : byName)
        paths.push_back(path);
    return paths;
}

std::vector<std::string> dataFolderPriceFiles() {
    const core::AppPaths paths = core::appPaths();
    return priceFilesIn({paths.dataPath, core::newPriceFileFolder(paths.workingDir)});
}

} // namespace finder
