#pragma once

#include "import/engine/import_run.h"

#include <string>
#include <vector>

namespace import {

// One price an import would change.
struct PriceChange {
    std::string code;
    int destination = 0;
    double before = 0, after = 0;
    double percent = 0;
};

// What an import would do, worked out without writing anything.
struct ImportPreview {
    // As the import would print them: replaced counts the changed and the unchanged.
    ImportCounts counts;
    long long changed = 0, unchanged = 0;
    // The largest price changes, largest first.
    std::vector<PriceChange> largest;
    // Signs of a wrong map or a misread column.
    std::vector<std::string> warnings;
    // The progress stopped the reading before the end: the counts are partial.
    bool cancelled = false;
};

inline constexpr std::size_t kLargestChangesShown = 20;

// Reads the whole source as the import would and compares each record with the
// part it would replace; the price file is only read. `progress` is told now and then
// how far the reading is; false stops it.
store::Status previewImport(const std::string& priceFile, RecordSource& source,
                            const ImportMap& map, const ImportOptions& options,
                            ImportPreview& preview, const ProgressCallback& progress = {});

} // namespace import
