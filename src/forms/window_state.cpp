/*
 * Reads and writes per-procedure window placement, list column layouts and last-used folders in
 * the window-state INI file through runtime::IniFile. Each call opens the file anew, and each
 * writer saves at once after creating the file's folder, so nothing is kept between calls. Column
 * widths travel as comma-separated text and are parsed back with strict checks.
 */
#include "forms/window_state.h"

#include "runtime/ini_file.h"

#include <charconv>
#include <filesystem>

namespace core {
namespace {

const std::string kFolders = "Folders";

// A missing key reads as "0"; text that std::stoi rejects also gives 0, while text with leading
// digits such as "12abc" gives 12.
int readInt(const runtime::IniFile& ini, const std::string& section, const std::string& key) {
    try {
        return std::stoi(ini.get(section, key, "0"));
    } catch (const std::exception&) {
        return 0;
    }
}

bool save(runtime::IniFile& ini) {
    std::error_code error;
    // A failure to create the folder is ignored here; ini.save() reports the failure instead.
    std::filesystem::create_directories(std::filesystem::path(ini.path()).parent_path(), error);
    return ini.save();
}

} // namespace

RestoredPlacement readPlacement(const std::string& iniPath, const std::string& procedure,
                                bool resizable) {
    const runtime::IniFile ini(iniPath);
    RestoredPlacement restored;
    const WindowPlacement stored{
        readInt(ini, procedure, "XPosit"), readInt(ini, procedure, "YPosit"),
        readInt(ini, procedure, "Width"), readInt(ini, procedure, "Height"), false};
    const bool sizeKnown = stored.width != 0 && stored.height != 0;
    // Zero counts as unset: x 0 with y 40 restores no position, and a resizable window also needs
    // a non-zero width and height.
    if (stored.x != 0 && stored.y != 0 && (!resizable || sizeKnown)) restored.geometry = stored;
    // Any value other than exactly "Yes", including a missing key, counts as not maximised.
    restored.maximized = ini.get(procedure, "Maximize") == "Yes";
    return restored;
}

bool writePlacement(const std::string& iniPath, const std::string& procedure,
                    const WindowPlacement& placement) {
    runtime::IniFile ini(iniPath);
    ini.set(procedure, "Maximize", placement.maximized ? "Yes" : "No");
    ini.set(procedure, "XPosit", std::to_string(placement.x));
    ini.set(procedure, "YPosit", std::to_string(placement.y));
    ini.set(procedure, "Width", std::to_string(placement.width));
    ini.set(procedure, "Height", std::to_string(placement.height));
    return save(ini);
}

std::string chooseListFormat(const std::string& iniPath, const std::string& procedure,
                             const std::string& listName, const std::string& builtIn) {
    runtime::IniFile ini(iniPath);
    const std::string originalKey = "Original" + listName;
    // The "Original" key holds the built-in layout seen last time; when it differs, including on
    // the first call when it is empty, it is updated and the built-in layout is returned this
    // once. Later calls return whatever listName holds.
    if (ini.get(procedure, originalKey) != builtIn) {
        ini.set(procedure, originalKey, builtIn);
        save(ini);
        return builtIn;
    }
    const std::string stored = ini.get(procedure, listName);
    // An empty stored layout falls back to the built-in one.
    return stored.empty() ? builtIn : stored;
}

bool storeListFormat(const std::string& iniPath, const std::string& procedure,
                     const std::string& listName, const std::string& current) {
    runtime::IniFile ini(iniPath);
    ini.set(procedure, listName, current);
    return save(ini);
}

std::string rememberedFolder(const std::string& iniPath, const std::string& kind) {
    const std::string folder = runtime::IniFile(iniPath).get(kFolders, kind);
    std::error_code error;
    // A remembered folder that no longer exists gives an empty string, as does one that cannot be
    // checked.
    return !folder.empty() && std::filesystem::is_directory(folder, error) ? folder : std::string();
}

bool rememberFolder(const std::string& iniPath, const std::string& kind,
                    const std::string& chosen) {
    std::error_code error;
    const std::filesystem::path path(chosen);
    // For a file, its parent folder: "/data/prices/a.cat" gives "/data/prices"; a bare "a.cat" has
    // an empty parent, so false is returned and nothing is written.
    const std::string folder =
        std::filesystem::is_directory(path, error) ? path.string() : path.parent_path().string();
    if (folder.empty()) return false;
    runtime::IniFile ini(iniPath);
    ini.set(kFolders, kind, folder);
    return save(ini);
}

std::string columnWidthsFormat(const std::vector<int>& widths) {
    std::string format;
    for (const int width : widths)
        format += (format.empty() ? "" : ",") + std::to_string(width);
    return format;
}

std::optional<std::vector<int>> columnWidthsFrom(const std::string& format, std::size_t columns) {
    std::vector<int> widths;
    const char* at = format.data();
    const char* end = at + format.size();
    while (at < end) {
        int width = 0;
        const auto [next, error] = std::from_chars(at, end, width);
        // Fails on text that is not a number, a width below 1, or any character other than a comma
        // after a number: "120,x" fails at x.
        if (error != std::errc() || width < 1 || (next != end && *next != ',')) return std::nullopt;
        widths.push_back(width);
        // Steps past the comma; a trailing comma ends the loop, so "120," reads as one width.
        at = next == end ? end : next + 1;
    }
    // Empty text gives no widths, which is accepted only when `columns` is 0.
    if (widths.size() != columns) return std::nullopt;
    return widths;
}

} // namespace core
