#pragma once

#include <string>
#include <vector>

namespace import {

// Which wizard the options belong to: each keeps them in its own sections of IMPEX.INI.
enum class Wizard { Flat, Csv, Excel };

// The wizard options kept in IMPEX.INI between runs.
struct ImpexOptions {
    bool oemToAnsi = false;
    bool quotedFields = true;
    std::string dateFormat = "mm/dd/yyyy";
    bool skipFirst = false;
    bool checkDuplicates = false;
    int duplicateAction = 1; // 1 add, 2 replace, 3 ignore
    bool storeDuplicates = true;
    std::string duplicatesFile = "DUPES.TXT";
};

// The date formats the wizards offer.
const std::vector<std::string>& dateFormats();

ImpexOptions readImpexOptions(const std::string& iniPath, Wizard wizard);
bool writeImpexOptions(const std::string& iniPath, Wizard wizard, const ImpexOptions& options);

} // namespace import
