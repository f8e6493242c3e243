#pragma once

#include "cli/command.h"
#include "import/engine/import_run.h"
#include "pricefile/app_paths.h"

namespace cli {

// The last step of an import that wrote everything: today noted as the price file's import
// date. A date that cannot be noted fails the command, so that a script sees the full disk.
inline int dateNoted(const std::string& priceFile, Streams streams) {
    const std::string error = import::recordImportDate(core::appPaths().programIni, priceFile);
    if (error.empty()) return kDone;
    streams.err << error << '\n';
    return kError;
}

} // namespace cli
