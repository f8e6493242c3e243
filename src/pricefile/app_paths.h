#pragma once

#include <string>

namespace core {

// Where the program finds its configuration; set once at start-up.
struct AppPaths {
    std::string workingDir;     // with a trailing separator
    std::string programIni;     // working directory + "pricedex.ini"
    std::string windowStateIni; // per-user configuration folder + "pricedex.ini"
    std::string dataPath;       // directory of the system tables, with a trailing separator
};

void setAppPaths(const AppPaths& paths);
AppPaths appPaths();

// The per-user window-state INI file: $XDG_CONFIG_HOME (or ~/.config) + "/pricedex/pricedex.ini".
std::string defaultWindowStateIni();
// `path` with a trailing '/'.
std::string withTrailingSeparator(std::string path);

} // namespace core
