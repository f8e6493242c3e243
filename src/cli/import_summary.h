#pragma once

#include "import/engine/import_writer.h"

#include <ostream>

namespace cli {

// The counts every import command ends with: "read N added A replaced R skipped S".
inline void printCounts(std::ostream& out, const import::ImportCounts& counts) {
    out << "read " << counts.read << " added " << counts.added << " replaced " << counts.replaced
        << " skipped " << counts.skipped << '\n';
}

} // namespace cli
