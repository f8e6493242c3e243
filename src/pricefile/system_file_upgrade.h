#pragma once

#include "pricefile/price_file_upgrade.h"
#include "store/data_file.h"

#include <map>
#include <string>
#include <vector>

namespace core {

// One system file that the upgrade rewrites in its current layout.
struct SystemFileConversion {
    std::string fileName; // "NAM-FILE.TPS"
    std::string caption;  // "Upgrading Names File"
    const store::TableSpec* current;
    std::map<std::string, store::DataFile::FieldSource> sources;
};

// At start, before any system table is opened: when the control file of
// `dataPath` has the earlier layout, converts it and then each of `others` in
// order, every file through a "CONV0001.TPS" copy and in one transaction. Returns
// false (after showing "File Error ...") when a conversion failed.
bool upgradeSystemFiles(const std::string& dataPath,
                        const std::vector<SystemFileConversion>& others,
                        const UpgradeProgress& progress);

// Before a system table is opened: a table of an earlier layout is rewritten in
// `spec`, each field keeping its value (or taking it from `sources`), in one
// transaction. On failure the file stays as it was and the open step reports it.
void convertOutdatedTable(const std::string& fullName, const store::TableSpec& spec,
                          const std::map<std::string, store::DataFile::FieldSource>& sources = {});

} // namespace core
