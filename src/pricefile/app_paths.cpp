/*
 * Keeps the program's paths in one process-wide value behind a mutex, so setAppPaths and appPaths
 * copy it whole under the lock. It also builds the per-user window-state INI path. An empty path
 * given to withTrailingSeparator becomes "/".
 */
#include "pricefile/app_paths.h"

#include <QDir>
#include <QStandardPaths>
#include <mutex>

namespace core {
namespace {
std::mutex g_lock;
AppPaths g_paths;
} // namespace

void setAppPaths(const AppPaths& paths) {
    std::lock_guard lock(g_lock);
    g_paths = paths;
}

AppPaths appPaths() {
    std::lock_guard lock(g_lock);
    return g_paths;
}

std::string defaultWindowStateIni() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return (folder + "/pricedex/pricedex.ini").toStdString();
}

std::string withTrailingSeparator(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

} // namespace core
