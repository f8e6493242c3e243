/*
 * Finds the INI file, reads the data folder and tax certificate from it, and starts the program on
 * that folder. readCatlinkSettings falls back to a default folder when DATAPATH is empty, and
 * writes it back only when the folder holds the control file. startCatlink must then be given the
 * settings that came back, so that it sets the program paths and prepares the data folder with the
 * link, document-type and manufacturer steps.
 */
#include "catlink/catlink_settings.h"

#include "catlink/manufacturer_tables.h"
#include "documents/document_types.h"
#include "frame/start_folder.h"
#include "frame/startup.h"
#include "linked/link_table.h"
#include "pricefile/app_paths.h"
#include "pricefile/data_place_setting.h"
#include "runtime/ini_file.h"
#include "store/data_file.h"

#include <cstdlib>
#include <filesystem>

namespace catlink {
namespace {

namespace fs = std::filesystem;

constexpr const char* kIniName = "catlink.ini";

// A program whose folder starts with /usr/ counts as installed: "/usr/local/bin" does and "/opt/x"
// does not.
bool installed(const fs::path& programDir) {
    return programDir.string().starts_with("/usr/");
}

std::string userConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An empty XDG_CONFIG_HOME is treated like an unset one, and the code falls back to
    // HOME/.config.
    if (config && *config) return config;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config";
}

bool holdsControlFile(const std::string& dataPath) {
    return store::DataFile::exists((fs::path(dataPath) / "CTL-FILE.TPS").string());
}

// Where an empty DATAPATH points: the working folder, or for an installed program the
// data folder pricedex remembers for this user when there is one.
std::string defaultDataPath(const std::string& iniFile, const std::string& workingDir) {
    const std::string userIni = userConfigFolder() + "/pricedex/" + kIniName;
    // The remembered folder is used only when the INI file is the per-user one; an INI file beside
    // the program always defaults to the working folder.
    if (fs::path(iniFile) == fs::path(userIni))
        if (const auto folder =
                core::rememberedStartFolder(userConfigFolder() + "/pricedex/pricedex.ini"))
            return core::configuredDataPath(*folder);
    return core::withTrailingSeparator(workingDir);
}

} // namespace

std::string defaultCatlinkIni(const std::string& programPath) {
    const fs::path programDir = fs::path(programPath).parent_path();
    if (installed(programDir)) return userConfigFolder() + "/pricedex/" + kIniName;
    return (programDir / kIniName).string();
}

CatlinkSettings readCatlinkSettings(const std::string& iniFile, const std::string& workingDir,
                                    std::string& problem) {
    CatlinkSettings settings;
    settings.iniFile = iniFile;
    runtime::IniFile ini(settings.iniFile);
    std::string dataPath = ini.get("DATA", "DATAPATH", "");
    const bool configured = !dataPath.empty();
    if (!configured) dataPath = defaultDataPath(iniFile, workingDir);
    settings.dataPath = core::withTrailingSeparator(dataPath);
    // Runs before the control-file check, so it happens even for a folder that is then refused.
    core::placeDataFiles(settings.iniFile, settings.dataPath);
    settings.taxCert = ini.get("User Settings", "TaxCert", "");
    // With no control file, the settings are still returned filled in and the reason is left in
    // problem; the INI file is not written.
    if (!holdsControlFile(settings.dataPath)) {
        problem = "The data folder " + settings.dataPath +
                  " holds no CTL-FILE.TPS: set [DATA] DATAPATH in " + settings.iniFile +
                  " to the folder of pricedex's data files.";
        return settings;
    }
    if (!configured) {
        std::error_code ignored;
        // The per-user configuration folder may not exist yet; a failure to make it is ignored, as
        // the save below is.
        fs::create_directories(fs::path(settings.iniFile).parent_path(), ignored);
        ini.set("DATA", "DATAPATH", settings.dataPath);
        // Only a convenience for the next run: this one goes on with the folder it found.
        (void)ini.save();
    }
    return settings;
}

void startCatlink(const CatlinkSettings& settings, const std::string& workingDir,
                  const std::string& windowStateIni) {
    core::setAppPaths({core::withTrailingSeparator(workingDir), settings.iniFile, windowStateIni,
                       settings.dataPath});
    // The first two step lists are empty; only the third carries the link-record, document-type
    // and manufacturer-link steps.
    core::prepareDataFolder(settings.dataPath,
                            {{},
                             {},
                             {linked::ensureLinkRecords, documents::ensureDocumentTypes,
                              catlink::upgradeManufacturerLinks}});
}

} // namespace catlink
