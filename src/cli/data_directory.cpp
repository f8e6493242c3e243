/*
 * Settles where the system tables live before a command runs. It starts from the configured data
 * path, lets a --data folder taken out of the arguments replace it, and then stores the result in
 * the global app paths.
 */
#include "cli/data_directory.h"

#include "frame/startup.h"
#include "pricefile/app_paths.h"
#include "pricefile/data_place_setting.h"
#include "pricefile/table_names.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

namespace cli {

bool useDataDirectory(std::vector<std::string>& args, std::ostream& err, bool create) {
    const std::string workingDir = std::filesystem::current_path().string() + "/";
    std::string dataPath = core::configuredDataPath(workingDir);
    const auto flag = std::find(args.begin(), args.end(), "--data");
    if (flag != args.end()) {
        std::error_code error;
        // Any failure to create the folder is left in `error`; the is_directory check below
        // decides the outcome.
        if (create && flag + 1 != args.end())
            std::filesystem::create_directories(*(flag + 1), error);
        if (flag + 1 == args.end() || !std::filesystem::is_directory(*(flag + 1), error)) {
            err << "--data wants an existing folder"
                << (flag + 1 == args.end() ? std::string() : ": " + *(flag + 1)) << '\n';
            return false;
        }
        dataPath = *(flag + 1);
        // The trailing slash lets file names be appended straight to the path.
        if (dataPath.back() != '/') dataPath += '/';
        // The flag and its value are removed, so the command sees only its own arguments.
        args.erase(flag, flag + 2);
    }
    core::placeDataFiles(workingDir + "pricedex.ini", dataPath);
    core::setSystemTableNames(dataPath);
    core::AppPaths paths = core::appPaths();
    paths.workingDir = workingDir;
    paths.programIni = workingDir + "pricedex.ini";
    paths.dataPath = dataPath;
    core::setAppPaths(paths);
    return true;
}

} // namespace cli
