#include "cli/data_directory.h"

#include "frame/startup.h"
#include "pricefile/app_paths.h"
#include "pricefile/table_names.h"

#include <algorithm>
#include <filesystem>

namespace cli {

void useDataDirectory(std::vector<std::string>& args) {
    const std::string workingDir = std::filesystem::current_path().string() + "/";
    std::string dataPath = core::configuredDataPath(workingDir);
    const auto flag = std::find(args.begin(), args.end(), "--data");
    if (flag != args.end() && flag + 1 != args.end()) {
        dataPath = *(flag + 1);
        if (dataPath.back() != '/') dataPath += '/';
        args.erase(flag, flag + 2);
    }
    core::setSystemTableNames(dataPath);
    core::AppPaths paths = core::appPaths();
    paths.workingDir = workingDir;
    paths.programIni = workingDir + "pricedex.ini";
    paths.dataPath = dataPath;
    core::setAppPaths(paths);
}

} // namespace cli
