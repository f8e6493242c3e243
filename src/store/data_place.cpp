/*
 * Keeps one map, shared by the whole process and guarded by a single mutex, from a normalized
 * folder path to the connection string of the database holding that folder's data files.
 * placeFolderInDatabase() adds or replaces an entry and placeFolderOnDisk() erases it.
 * databaseOf() looks up the parent folder of a file path and returns "" when that folder has no
 * entry, which means the file lives on disk.
 */
#include "store/data_place.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace store {
namespace {

std::mutex& placesLock() {
    static std::mutex lock;
    return lock;
}

std::map<std::string, std::string>& places() {
    static std::map<std::string, std::string> byFolder;
    return byFolder;
}

// The key is the folder's canonical path if it can be resolved, else its absolute, lexically
// normalized path, with trailing slashes cut so that "/srv/prices/" and "/srv/prices" share one
// entry; a lone "/" is kept.
std::string folderKey(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::weakly_canonical(folder, error);
    if (error) absolute = std::filesystem::absolute(folder, error).lexically_normal();
    std::string key = absolute.string();
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    return key;
}

// A bare word names a service of the client library's service file.
std::string connectionString(const std::string& database) {
    // URLs and key=value strings pass unchanged; a bare word such as "prices" becomes
    // "service=prices".
    const bool url = database.starts_with("postgresql://") || database.starts_with("postgres://");
    if (url || database.find('=') != std::string::npos) return database;
    return "service=" + database;
}

} // namespace

void placeFolderInDatabase(const std::string& folder, const std::string& database) {
    const std::lock_guard<std::mutex> guard(placesLock());
    places()[folderKey(folder)] = connectionString(database);
}

void placeFolderOnDisk(const std::string& folder) {
    const std::lock_guard<std::mutex> guard(placesLock());
    places().erase(folderKey(folder));
}

std::string databaseOf(const std::string& path) {
    const std::lock_guard<std::mutex> guard(placesLock());
    // An empty map skips the filesystem calls in folderKey().
    if (places().empty()) return {};
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no parent, so it is looked up under the current folder, the same key as
    // placing ".".
    if (folder.empty()) folder = ".";
    const auto found = places().find(folderKey(folder));
    return found == places().end() ? std::string() : found->second;
}

} // namespace store
