#pragma once

#include "import/engine/import_map.h"
#include "store/status.h"

#include <functional>
#include <string>
#include <vector>

namespace import {

// Asked after three duplicate numbers in a row whether to go on numbering.
using RetryQuestion = std::function<bool()>;

// The description and file names a saved map or layout is stored with.
struct SavedMapHeader {
    std::string priceFile;  // name and extension, upper case (maps) or "CAT_FILE" (layouts)
    std::string sourceFile; // upper case
    std::string type;       // "ASCII", "CSV", "EXCEL" (maps only)
    std::string description;
};

// Saves the destinations of `map` as a new import map (ImpLayT and its rows);
// returns its number, or 0 with `status` set.
int saveImportMap(const ImportMap& map, const SavedMapHeader& header, const RetryQuestion& retry,
                  store::Status& status);

// Loads saved map `id` into the destinations of `map`. A row naming a source
// field the file lacks is unlinked after `missing(number)` has been told.
// kRecordNotFound when there is no such map.
store::Status loadImportMap(int id, ImportMap& map, const std::function<void(int)>& missing);

// Saves `fields` as a new flat layout (FlatLayT and its rows); returns its number.
int saveFlatLayout(const std::vector<SourceField>& fields, const SavedMapHeader& header,
                   const RetryQuestion& retry, store::Status& status);

// The fields of saved flat layout `id` (descriptions empty); kRecordNotFound
// when there is no such layout.
store::Status loadFlatLayout(int id, std::vector<SourceField>& fields);

} // namespace import
