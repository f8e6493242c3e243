#pragma once

#include <string>

namespace catlink {

// What catlink's INI file holds for a run.
struct CatlinkSettings {
    std::string iniFile;
    std::string dataPath; // with a trailing separator
    std::string taxCert;  // [User Settings] TaxCert, copied into every new order
};

// Reads `iniFile` (catlink.ini in the working folder when empty): [DATA] DATAPATH,
// set to the working folder and written back when empty, and [User Settings] TaxCert.
CatlinkSettings readCatlinkSettings(const std::string& iniFile, const std::string& workingDir);

// Start-up on the settings' data path: the program paths set, the control record
// created when missing and corrected, the link and document-type rows seeded.
void startCatlink(const CatlinkSettings& settings, const std::string& workingDir);

} // namespace catlink
