#pragma once

#include "store/data_file.h"

#include <string>

namespace core {

// The search index of a price file's catalogue: its part codes and the words of
// their descriptions.
const store::DataFile::SearchIndex& partSearchIndex();

// True when the price file at `path` lacks its search index, or part of it.
bool lacksPartSearchIndex(const std::string& path);
// Builds what is missing of the search index of `file`'s catalogue.
store::Status keepPartSearchIndex(store::DataFile& file);
// The same for a table just made: the catalogue gets its index, other tables need none.
store::Status keepSearchIndexOf(store::DataFile& file, const store::TableSpec& spec);

} // namespace core
