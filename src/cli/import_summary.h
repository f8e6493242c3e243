#pragma once

#include "import/engine/import_summary.h"

#include <ostream>

namespace cli {

// The counts line of the import summary, on the data stream.
inline void printCounts(std::ostream& out, const import::ImportCounts& counts) {
    out << import::countsLine(counts) << '\n';
}

// The warnings of the import summary, one line each, on the message stream.
inline void printWarnings(std::ostream& err, const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings)
        err << import::warningLine(warning) << '\n';
}

} // namespace cli
