#include "catlink/catlink_settings.h"

#include "documents/document_types.h"
#include "frame/startup.h"
#include "linked/link_table.h"
#include "pricefile/app_paths.h"
#include "runtime/ini_file.h"

#include <filesystem>

namespace catlink {

CatlinkSettings readCatlinkSettings(const std::string& iniFile, const std::string& workingDir) {
    CatlinkSettings settings;
    settings.iniFile =
        iniFile.empty() ? (std::filesystem::path(workingDir) / "catlink.ini").string() : iniFile;
    runtime::IniFile ini(settings.iniFile);
    std::string dataPath = ini.get("DATA", "DATAPATH", "");
    if (dataPath.empty()) {
        dataPath = core::withTrailingSeparator(workingDir);
        ini.set("DATA", "DATAPATH", dataPath);
        ini.save();
    }
    settings.dataPath = core::withTrailingSeparator(dataPath);
    settings.taxCert = ini.get("User Settings", "TaxCert", "");
    return settings;
}

void startCatlink(const CatlinkSettings& settings, const std::string& workingDir) {
    core::setAppPaths({core::withTrailingSeparator(workingDir), settings.iniFile,
                       core::defaultWindowStateIni(), settings.dataPath});
    core::prepareDataFolder(settings.dataPath,
                            {{}, {}, {linked::ensureLinkRecords, documents::ensureDocumentTypes}});
}

} // namespace catlink
