#pragma once

#include "pricefile/app_paths.h"
#include "pricefile/control_table.h"
#include "pricefile/open_table.h"
#include "pricefile/system_file_upgrade.h"

#include <functional>
#include <string>
#include <vector>

namespace core {

// The version of the data files this program writes into CTL:VERSION.
inline constexpr double kDataFileVersion = 7.521;

// What start-up leaves for the frame.
struct StartupOutcome {
    AppPaths paths;
    CtlRecord control;
    bool tooltipsDisabled = false; // option 49
    bool printPreview = false;     // option 50
};

// Steps run against the data path once the control record is in order: the
// standard rows of other tables (linked programs, document types), given by the
// program so this library need not know their tables.
using StartupSeed = std::function<void(TableContext&)>;

// What the program adds to start-up: the system files other than the control file
// that an upgrade converts, how the upgrade shows its progress, and the seeds.
struct StartupSteps {
    std::vector<SystemFileConversion> conversions;
    UpgradeProgress progress;
    std::vector<StartupSeed> seeds;
};

// Start-up from reading the program INI file to the seeds, in their order: the
// data path (written back when missing), the data-file upgrade check, the control
// record created or corrected, the options, the seeds. Program-ending failures
// show their message and throw runtime::ProgramEnd.
StartupOutcome startUp(const std::string& workingDir, const std::string& windowStateIni,
                       const StartupSteps& steps);

// The data-folder part of start-up on `dataPath`: the upgrade check, the control
// record created or corrected, the seeds; returns the control record. Program-ending
// failures throw runtime::ProgramEnd.
CtlRecord prepareDataFolder(const std::string& dataPath, const StartupSteps& steps);

// The data path the program INI file of `workingDir` names, without writing anything:
// what the single-instance check of a starting copy goes by.
std::string configuredDataPath(const std::string& workingDir);

// Corrections of step 8 on a control record read at start.
void correctControlRecord(CtlRecord& control);

} // namespace core
