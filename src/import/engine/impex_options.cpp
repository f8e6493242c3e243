/*
 * Reads and writes the wizard options in IMPEX.INI, each wizard under its own pair of sections.
 * The OEM-to-ANSI switch lives in one section and every other option in the second; the flat
 * wizard uses one section for both. Reading falls back to the ImpexOptions defaults for missing
 * keys, so reading and then writing keeps the values.
 */
#include "import/engine/impex_options.h"

#include "runtime/ini_file.h"

namespace import {
namespace {

// For Csv and Excel, the OEM switch lies in a different section than the other options.
struct Sections {
    const char* oem;
    const char* others;
};

// Flat, and any value outside the enum, gets the shared IMPORTER3 section for both.
Sections sectionsOf(Wizard wizard) {
    switch (wizard) {
    case Wizard::Csv:
        return {"IMPASCII", "IMPORTER"};
    case Wizard::Excel:
        return {"IMPExcel", "IMPEXCEL"};
    case Wizard::Flat:
        break;
    }
    return {"IMPORTER3", "IMPORTER3"};
}

// Only the exact text "1" is true, so "yes" or " 1" reads as false. A missing key gets "1" or "0"
// from `fallback`.
bool flag(const runtime::IniFile& ini, const char* section, const char* key, bool fallback) {
    const std::string text = ini.get(section, key, fallback ? "1" : "0");
    return text == "1";
}

} // namespace

// Built once on first call.
const std::vector<std::string>& dateFormats() {
    static const std::vector<std::string> formats = {
        "mm/dd/yy", "mm/dd/yyyy", "dd/mm/yy", "dd/mm/yyyy", "dd.mm.yy", "dd.mm.yyyy", "yyyymmdd"};
    return formats;
}

ImpexOptions readImpexOptions(const std::string& iniPath, Wizard wizard) {
    const runtime::IniFile ini(iniPath);
    const Sections s = sectionsOf(wizard);
    ImpexOptions options;
    options.oemToAnsi = flag(ini, s.oem, "IMPEX_OEMtoANSI", false);
    options.quotedFields = flag(ini, s.others, "Glo_commas", true);
    options.dateFormat = ini.get(s.others, "Glo_daytype", options.dateFormat);
    options.skipFirst = flag(ini, s.others, "Glo_skiprec", false);
    options.checkDuplicates = flag(ini, s.others, "Glo_usercheckdupes", false);
    const std::string action = ini.get(s.others, "Glo_dupeaction", "1");
    // "2" gives replace. "3" and "0" both give ignore. Any other text, or a missing key, gives
    // add.
    options.duplicateAction = action == "2" ? 2 : action == "3" || action == "0" ? 3 : 1;
    options.storeDuplicates = flag(ini, s.others, "Glo_dupefile", true);
    options.duplicatesFile = ini.get(s.others, "Glo_dupefilename", options.duplicatesFile);
    return options;
}

bool writeImpexOptions(const std::string& iniPath, Wizard wizard, const ImpexOptions& options) {
    runtime::IniFile ini(iniPath);
    const Sections s = sectionsOf(wizard);
    // Booleans are written as "1" or "0", the only forms flag() reads back.
    const auto bit = [](bool on) { return std::string(on ? "1" : "0"); };
    ini.set(s.oem, "IMPEX_OEMtoANSI", bit(options.oemToAnsi));
    ini.set(s.others, "Glo_commas", bit(options.quotedFields));
    ini.set(s.others, "Glo_daytype", options.dateFormat);
    ini.set(s.others, "Glo_skiprec", bit(options.skipFirst));
    ini.set(s.others, "Glo_usercheckdupes", bit(options.checkDuplicates));
    ini.set(s.others, "Glo_dupeaction", std::to_string(options.duplicateAction));
    ini.set(s.others, "Glo_dupefile", bit(options.storeDuplicates));
    ini.set(s.others, "Glo_dupefilename", options.duplicatesFile);
    // The values are only set in memory until save(), whose result is returned.
    return ini.save();
}

} // namespace import
