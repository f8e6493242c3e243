/*
 * Names the catalogue's search index over CODE and DESC, and checks for it or builds it against
 * the current catalogue declaration.
 */
#include "pricefile/part_search_index.h"

#include "pricefile/price_file_tables.h"

namespace core {

const store::DataFile::SearchIndex& partSearchIndex() {
    static const store::DataFile::SearchIndex index{"CODE", "DESC"};
    return index;
}

bool lacksPartSearchIndex(const std::string& path) {
    std::shared_ptr<store::DataFile> file;
    // A file that cannot be opened counts as not lacking the index, so callers do not try to build
    // into it.
    if (!store::DataFile::open(path, store::OpenMode::Shared, file)) return false;
    bool exists = false;
    return file->findSearchIndex(catLayout().spec(), partSearchIndex(), exists) && !exists;
}

store::Status keepPartSearchIndex(store::DataFile& file) {
    return file.keepSearchIndex(catLayout().spec(), partSearchIndex());
}

store::Status keepSearchIndexOf(store::DataFile& file, const store::TableSpec& spec) {
    // Tables other than the catalogue get a default Status, which createPriceFile treats as
    // success.
    return spec.name == catLayout().spec().name ? keepPartSearchIndex(file) : store::Status{};
}

} // namespace core
