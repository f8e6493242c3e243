/*
 * Runs program start-up in a fixed order. It reads the data path (writing the working directory as
 * a default), records the data-file places and application paths, upgrades the system files, and
 * makes sure the control file exists and opens. It then reads, creates or corrects the control
 * file's first record, runs the program's seeds and reads the options. Fatal failures show a
 * message and end through runtime::endProgram.
 */
#include "frame/startup.h"

#include "pricefile/data_place_setting.h"
#include "pricefile/option_flags.h"
#include "pricefile/table_names.h"
#include "runtime/ini_file.h"
#include "runtime/messages.h"

#include <filesystem>

namespace core {
namespace {

// Fifty 'Y' characters, given as OPTIONS to a newly created control record.
const std::string kAllOptionsOn(50, 'Y');

// Shows the critical message first; endProgram must not return, as [[noreturn]] promises.
[[noreturn]] void systemFileError(const std::string& text) {
    runtime::showMessage(
        {"SYSTEM FILE ERROR", text, runtime::Ok, runtime::Ok, runtime::Icon::Critical});
    runtime::endProgram(text);
}

// Step 4: the data path from [DATA] DATAPATH, the working directory when unset.
std::string readDataPath(const std::string& workingDir, const std::string& programIni) {
    runtime::IniFile ini(programIni);
    std::string dataPath = ini.get("DATA", "DATAPATH");
    // A configured path gets a trailing separator; the fallback is the working directory, which
    // startUp has already given one.
    if (!dataPath.empty()) return withTrailingSeparator(dataPath);
    dataPath = workingDir;
    ini.set("DATA", "DATAPATH", dataPath);
    // A failure to save only warns; start-up goes on with the working directory as the data path.
    if (!ini.save())
        runtime::showMessage({"Configuration",
                              "The settings file " + programIni +
                                  " cannot be written. The program uses " + dataPath +
                                  " as its data path for now.",
                              runtime::Ok, runtime::Ok, runtime::Icon::Warning});
    return dataPath;
}

// Step 6: a missing control file is created with its first record, whole, so that
// programs starting at once on a new data folder make one; any other failure to
// open it ends the program.
void createControlFileIfMissing(const std::string& path) {
    // An existing control file is never recreated.
    if (store::DataFile::exists(path)) return;
    std::shared_ptr<store::DataFile> file;
    const store::Status status =
        store::DataFile::create(path, file, [](const std::shared_ptr<store::DataFile>& made) {
            store::Status filled = made->createTable(ctlLayout().spec());
            if (filled) {
                store::RecordTable<CtlRecord> ctl(made, ctlLayout());
                ctl.record.NAME = "Test & Developement";
                ctl.record.OPTIONS = kAllOptionsOn;
                filled = ctl.add();
            }
            return filled;
        });
    // A failed create is fatal only while the file is still missing; if another start made it
    // meanwhile, that file is used.
    if (!status && !store::DataFile::exists(path))
        systemFileError("System Control File " + status.text);
}

void checkControlFile(const std::string& path) {
    std::shared_ptr<store::DataFile> file;
    store::Status status = store::DataFile::open(path, store::OpenMode::Shared, file);
    if (status) status = file->checkTable(ctlLayout().spec());
    // Keys that need rebuilding are tolerated; any other failure ends the program.
    if (!status && status.code != store::kKeysNeedRebuilding)
        systemFileError("System Control File " + status.text);
}

// Steps 7 and 8: the first record, added when the table is empty, then corrected.
CtlRecord readAndCorrectControl(TableContext& context) {
    OpenedTable<CtlRecord> ctl(context, systemTableName("CTL_FILE"), ctlLayout());
    ctl.setKey(-1);
    store::Status status = ctl.next();
    // kNoMoreRecords after the first next() means the table is empty, so the first record is
    // added.
    if (status.code == store::kNoMoreRecords) {
        // Cleared first, so fields not set here start empty.
        ctl.clear();
        ctl.record.NAME = "Test & Development System";
        ctl.record.OPTIONS = kAllOptionsOn;
        status = ctl.add();
    }
    if (!status)
        systemFileError("System Control File Error (" + std::to_string(status.code) + ")\n" +
                        status.text);
    // Only a record that needs correcting is written: programs starting at once (catlink
    // runs) then do not queue for the control file.
    CtlRecord corrected = ctl.record;
    correctControlRecord(corrected);
    // && short-circuits: hold runs only when a correction is needed, and a failed hold falls
    // through to the status check below.
    if (corrected != ctl.record && (status = ctl.hold())) {
        correctControlRecord(ctl.record);
        status = ctl.put();
    }
    if (!status)
        systemFileError("System Control File Error (" + std::to_string(status.code) + ")\n" +
                        status.text);
    return ctl.record;
}

} // namespace

std::string configuredDataPath(const std::string& workingDir) {
    const std::string dir = withTrailingSeparator(workingDir);
    // Reads only, unlike readDataPath, so an unset DATAPATH gives the working directory without
    // writing it.
    const std::string configured = runtime::IniFile(dir + "pricedex.ini").get("DATA", "DATAPATH");
    return configured.empty() ? dir : withTrailingSeparator(configured);
}

void correctControlRecord(CtlRecord& control) {
    // The version is overwritten on every start with this program's version.
    control.VERSION = runtime::Decimal::fromDouble(kDataFileVersion);
    setFlagAt(control.OPTIONS, 2, '1');
    if (control.DEFDELIVERYMETHOD.empty()) control.DEFDELIVERYMETHOD = "AIR";
    // Example: a MAXWEIGHT of 0 or 0.5 becomes 4.5, while 1 stays.
    if (control.MAXWEIGHT < runtime::Decimal::fromDouble(1))
        control.MAXWEIGHT = runtime::Decimal::fromDouble(4.5);
    // Below 99 becomes 100, so 99 itself is kept.
    if (control.LINKED_ID < 99) control.LINKED_ID = 100;
}

CtlRecord prepareDataFolder(const std::string& dataPath, const StartupSteps& steps) {
    setSystemTableNames(dataPath);
    // System files are upgraded before the control file is touched.
    if (!upgradeSystemFiles(withTrailingSeparator(dataPath), steps.conversions, steps.progress))
        runtime::endProgram("Data file upgrade failed");
    const std::string controlFile = splitTableName(systemTableName("CTL_FILE")).file;
    createControlFileIfMissing(controlFile);
    checkControlFile(controlFile);
    TableContext context;
    const CtlRecord control = readAndCorrectControl(context);
    // Seeds run in vector order on the same context, after the control record is in order.
    for (const StartupSeed& seed : steps.seeds)
        seed(context);
    return control;
}

StartupOutcome startUp(const std::string& workingDir, const std::string& windowStateIni,
                       const StartupSteps& steps) {
    StartupOutcome outcome;
    outcome.paths.workingDir = withTrailingSeparator(workingDir);
    outcome.paths.programIni = outcome.paths.workingDir + "pricedex.ini";
    outcome.paths.windowStateIni = windowStateIni;
    // readDataPath may write the default data path into the program INI file.
    outcome.paths.dataPath = readDataPath(outcome.paths.workingDir, outcome.paths.programIni);
    placeDataFiles(outcome.paths.programIni, outcome.paths.dataPath);
    setAppPaths(outcome.paths);
    outcome.control = prepareDataFolder(outcome.paths.dataPath, steps);
    // Options are read from the corrected control record.
    outcome.tooltipsDisabled = flagAt(outcome.control.OPTIONS, 49) == 1;
    outcome.printPreview = flagAt(outcome.control.OPTIONS, 50) == 1;
    return outcome;
}

} // namespace core
