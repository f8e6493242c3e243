/*
 * Upgrades a price file written in an earlier layout. upgradePriceFile first copies the file to
 * its .OLD twin. It then opens the file exclusively and converts each table whose stored
 * declaration still matches an earlier spec, reporting progress step by step. The copy is removed
 * only after every step succeeds, and the search index is built last; checkPriceFile and
 * needsUpgrade only read.
 */
#include "pricefile/price_file_upgrade.h"

#include "pricefile/earlier_layouts.h"
#include "pricefile/part_search_index.h"
#include "pricefile/price_file_location.h"
#include "pricefile/price_file_tables.h"
#include "store/data_file.h"

#include <algorithm>
#include <filesystem>

namespace core {
namespace {

using Sources = std::map<std::string, store::DataFile::FieldSource>;

// One conversion: a table whose stored declaration equals `earlier` is rewritten to `current`, and
// `sources` maps current field names to where their values come from.
struct TableStep {
    const store::TableSpec& earlier;
    const store::TableSpec& current;
    const char* caption;
    Sources sources;
};

Sources settingsSources() {
    // A source with no field name and a fixed value, so each converted record gets that text.
    auto constant = [](const char* text) {
        return store::DataFile::FieldSource{{}, store::Value(std::string(text))};
    };
    // VF9 and VF10 take the old VF4 and VF5 values, while VF4 to VF8 get the same captions as
    // defaultSettings.
    return {{"VF4", constant("Sell 4")},    {"VF5", constant("Sell 5")},
            {"VF6", constant("Sell 6")},    {"VF7", constant("Class")},
            {"VF8", constant("Spare")},     {"VF9", {"VF4", std::nullopt}},
            {"VF10", {"VF5", std::nullopt}}};
}

bool isEarlierCatDeclaration(const std::string& declared) {
    return declared == earlierCatSpec().signature() ||
           declared == positionOrderCatSpec().signature();
}

int percentOf(std::int64_t done, std::int64_t total) {
    // A zero total counts as done; otherwise 3 done of 8 gives 37, and any overshoot is capped at
    // 100.
    return total == 0 ? 100 : static_cast<int>(std::min<std::int64_t>(100, done * 100 / total));
}

// A file the program wrote before it searched every price file gets its index once.
store::Status buildSearchIndex(const std::string& path, const UpgradeProgress& progress) {
    // There is nothing to do when the index is present or the file cannot be opened shared.
    if (!lacksPartSearchIndex(path)) return {};
    // A progress callback that returns false stops the work before anything is built.
    if (progress && !progress("Building the Part Search Index", 0))
        return store::makeStatus(store::kFileSystemError, "stopped");
    std::shared_ptr<store::DataFile> file;
    if (store::Status status = store::DataFile::open(path, store::OpenMode::Exclusive, file);
        !status)
        return status;
    return keepPartSearchIndex(*file);
}

} // namespace

std::string oldCopyPath(const std::string& path) {
    // For example, "Stock.TPS" becomes "Stock.OLD" in the same folder.
    return std::filesystem::path(path).replace_extension(".OLD").string();
}

bool hasEarlierLayout(const std::string& path) {
    std::shared_ptr<store::DataFile> file;
    if (!store::DataFile::open(path, store::OpenMode::Shared, file)) return false;
    // A file that cannot be opened reports no earlier layout.
    return isEarlierCatDeclaration(file->storedDeclaration("CAT_FILE"));
}

PriceFileProblem checkPriceFile(const std::string& path, std::string& why) {
    if (isSystemFile(path)) {
        why = path + " is a system file of the program, not a price file";
        return PriceFileProblem::SystemFile;
    }
    if (!store::DataFile::exists(path)) {
        why = "price file not found: " + path;
        return PriceFileProblem::Missing;
    }
    std::shared_ptr<store::DataFile> file;
    if (const store::Status opened = store::DataFile::open(path, store::OpenMode::Shared, file);
        !opened) {
        why = "cannot read " + path + ": " + opened.text;
        return PriceFileProblem::Unreadable;
    }
    const std::string declared = file->storedDeclaration(catLayout().spec().name);
    // A store file counts as a price file when its catalogue declaration is the current one or
    // either earlier one; any other file is refused and left unchanged.
    if (!file->isStoreFile() ||
        (declared != catLayout().spec().signature() && !isEarlierCatDeclaration(declared))) {
        why = path + " is not a price file; it was left as it is";
        return PriceFileProblem::NotAPriceFile;
    }
    return PriceFileProblem::None;
}

bool needsUpgrade(const std::string& path) {
    return hasEarlierLayout(path) || lacksPartSearchIndex(path);
}

store::Status upgradePriceFile(const std::string& path, const UpgradeProgress& progress) {
    // A file already in the current layout only needs the search-index check.
    if (!hasEarlierLayout(path)) return buildSearchIndex(path, progress);
    if (progress && !progress("Checking Data File - Please Wait...", 0))
        return store::makeStatus(store::kFileSystemError, "stopped");
    const std::string copy = oldCopyPath(path);
    // Any existing .OLD file is removed first so the copy starts fresh; the result of that removal
    // is not checked.
    store::DataFile::remove(copy);
    if (store::Status copied = store::DataFile::copy(path, copy); !copied)
        return store::makeStatus(store::kAccessDenied,
                                 "cannot copy " + path + " to " + copy + ": " + copied.text);
    std::shared_ptr<store::DataFile> file;
    if (store::Status status = store::DataFile::open(path, store::OpenMode::Exclusive, file);
        !status)
        return status;
    // Two catalogue steps cover the two earlier catalogue declarations; each step runs only when
    // the stored declaration matches its earlier spec.
    const TableStep steps[] = {
        {earlierCatSpec(), catLayout().spec(), "Upgrading Data Files - Please Wait...", {}},
        {positionOrderCatSpec(), catLayout().spec(), "Upgrading Data Files - Please Wait...", {}},
        {earlierDisSpec(), disLayout().spec(), "Upgrading Discounts", {}},
        {earlierMkuSpec(), mkuLayout().spec(), "Upgrading Markup Rates", {}},
        {earlierSetSpec(), setLayout().spec(), "Upgrading Settings", settingsSources()},
        {earlierTaxSpec(), taxLayout().spec(), "Upgrading Tax Rates", {}}};
    for (const TableStep& step : steps) {
        // Tables that are already current, or stored in a declaration no step knows, are left
        // untouched.
        if (file->storedDeclaration(step.current.name) != step.earlier.signature()) continue;
        const std::string caption = step.caption;
        store::Status status = file->convertTable(
            step.current, step.sources, [&](std::int64_t done, std::int64_t total) {
                // With no progress callback the conversion is never stopped; otherwise the
                // callback's false answer stops it.
                return !progress || progress(caption, percentOf(done, total));
            });
        // A failure returns at once, and the .OLD copy stays beside the file with the tables
        // converted so far.
        if (!status) return status;
    }
    // The file is closed before the copy is removed and before buildSearchIndex reopens it
    // exclusively.
    file.reset();
    store::DataFile::remove(copy);
    return buildSearchIndex(path, progress);
}

} // namespace core
