#pragma once

#include <string>

namespace catlink {

// What catlink's INI file holds for a run.
struct CatlinkSettings {
    std::string iniFile;
    std::string dataPath; // with a trailing separator
    std::string taxCert;  // [User Settings] TaxCert, copied into every new order
};

// The INI file catlink reads when no /i names one: catlink.ini beside the program
// (`programPath`), so that it is the same wherever PartSmart starts it from; for a
// program installed under /usr, which is not the user's to write, catlink.ini in the
// per-user configuration folder beside pricedex's own ($XDG_CONFIG_HOME or ~/.config,
// then pricedex/).
std::string defaultCatlinkIni(const std::string& programPath);

// Reads `iniFile`: [DATA] DATAPATH and [User Settings] TaxCert. An empty DATAPATH
// becomes the working folder (for an installed program, the data folder pricedex
// was last given by this user) and is written back, but only when that folder holds
// a data folder's control file. The reason, in `problem`, when the data path holds
// no control file: catlink never makes a data folder of its own.
CatlinkSettings readCatlinkSettings(const std::string& iniFile, const std::string& workingDir,
                                    std::string& problem);

// Start-up on the settings' data path: the program paths set (`windowStateIni` empty
// for a run, which shows no window), the control record corrected, the link and
// document-type rows seeded.
void startCatlink(const CatlinkSettings& settings, const std::string& workingDir,
                  const std::string& windowStateIni);

} // namespace catlink
