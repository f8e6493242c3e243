#pragma once

#include "import/engine/import_map.h"
#include "store/record_layout.h"

#include <string>

namespace import {

const store::Layout<SourceField>& sourcfLayout();
const store::Layout<DestinationField>& destfLayout();

// The working tables of the current import (SourcF and DestF, file "ImpexD" of
// `workingDir`): each station has its own, rewritten by every run and kept
// after it.
store::Status storeWorkTables(const std::string& workingDir, const ImportMap& map);
store::Status loadWorkTables(const std::string& workingDir, ImportMap& map);

// The rate for "Does Cost Include Tax": the first tax code of the price file at
// 10 %, or a "*" code of 10 % added when there is none.
double provideImportTaxRate(const std::string& priceFile);

// The price file named in "File to Import Into:": a name typed without a folder goes
// into the DATA folder of the working directory, upper case with ".TPS"; a path (a
// file picked with "...") stays as it is. An existing file whose name differs only
// in case is taken instead.
std::string importTargetPath(const std::string& typed, const std::string& workingDir);

} // namespace import
