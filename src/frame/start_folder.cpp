/*
 * Decides the folder the program runs in and records a data folder chosen at first start.
 * startFolder tries the folder the program was started from, then the folder remembered under
 * [Start] DataFolder in the window-state INI. adoptDataFolder creates a folder, writes a
 * pricedex.ini naming it when none is there, and records it under that key, which
 * rememberedStartFolder reads back. Failures come back as message text.
 */
#include "frame/start_folder.h"

#include "pricefile/app_paths.h"
#include "runtime/ini_file.h"

#include <QStandardPaths>
#include <filesystem>
#include <system_error>

namespace core {
namespace {

constexpr const char* kSection = "Start";
constexpr const char* kKey = "DataFolder";

bool holdsProgramIni(const std::string& folder) {
    std::error_code error;
    // Uses the error-code overload, so an unreadable path counts as holding no INI file.
    return std::filesystem::is_regular_file(std::filesystem::path(folder) / "pricedex.ini", error);
}

bool sameFolder(const std::string& a, const std::string& b) {
    std::error_code error;
    // equivalent with an error code returns false when either path does not exist, so a missing
    // home never matches.
    return std::filesystem::equivalent(a, b, error);
}

} // namespace

std::optional<std::string> startFolder(const std::string& startedFrom, const std::string& home,
                                       const std::string& windowStateIni) {
    if (holdsProgramIni(startedFrom)) return startedFrom;
    // Being started from home or "/" is taken as a start from the desktop menu; any other folder
    // is used as the working folder even without a pricedex.ini.
    if (!sameFolder(startedFrom, home) && !sameFolder(startedFrom, "/")) return startedFrom;
    return rememberedStartFolder(windowStateIni);
}

std::optional<std::string> rememberedStartFolder(const std::string& windowStateIni) {
    const std::string chosen = runtime::IniFile(windowStateIni).get(kSection, kKey);
    // A remembered folder that has lost its pricedex.ini is not used; nullopt means the user is
    // asked.
    if (!chosen.empty() && holdsProgramIni(chosen)) return chosen;
    return std::nullopt;
}

std::string offeredDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString() +
           "/pricedex";
}

std::string adoptDataFolder(const std::string& folder, const std::string& windowStateIni) {
    std::error_code error;
    // An empty or relative path is refused before anything is created.
    if (folder.empty() || std::filesystem::path(folder).is_relative())
        return "Give the whole path of the folder.";
    std::filesystem::create_directories(folder, error);
    // create_directories on an existing folder succeeds with no error, so an existing folder
    // passes this check.
    if (error || !std::filesystem::is_directory(folder, error))
        return folder + " cannot be created: " + error.message();
    // An existing pricedex.ini is left unchanged.
    if (!holdsProgramIni(folder)) {
        runtime::IniFile ini((std::filesystem::path(folder) / "pricedex.ini").string());
        ini.set("DATA", "DATAPATH", withTrailingSeparator(folder));
        if (!ini.save()) return "The settings file " + ini.path() + " cannot be written.";
    }
    // An error here is not checked; state.save() reports any failure to write.
    std::filesystem::create_directories(std::filesystem::path(windowStateIni).parent_path(), error);
    runtime::IniFile state(windowStateIni);
    state.set(kSection, kKey, folder);
    if (!state.save()) return "The settings file " + windowStateIni + " cannot be written.";
    return {};
}

} // namespace core
