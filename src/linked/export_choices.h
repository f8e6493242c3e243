#pragma once

#include "linked/export_settings.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace linked {

// What the stock defaults are asked for; each run uses some of them.
enum class DefaultsMode { Export = 0, PriceUpdate = 1, CatalogueExport = 2 };

// The codes the linked program offers for an export's defaults: the drop lists of the
// stock-defaults window, each sorted by code.
struct ExportChoices {
    std::vector<CodeChoice> priceGroups, groups, subGroups;
    std::array<std::vector<CodeChoice>, 3> ledgers; // asset, revenue, expense accounts
};
// Reads them from the linked files; `failed` names the file that could not be read.
store::Status loadExportChoices(const LinkedFileSet& files, ExportChoices& choices,
                                LinkedFile& failed);

// The choice whose code is `code`, without regard to case or surrounding blanks.
const CodeChoice* findChoice(const std::vector<CodeChoice>& choices, const std::string& code);

// The setting a problem is about, so that a window can put the focus on it.
enum class DefaultsField {
    Supplier,
    PriceGroup,
    StockGroup,
    SubGroup,
    AssetLedger,
    RevenueLedger,
    ExpenseLedger
};
struct DefaultsProblem {
    DefaultsField field;
    std::string text;
};

// The one check of an export's defaults, made by the stock-defaults window at OK and by
// the command line: the preferred supplier blank or a creditor of the linked program
// (never blank for the catalogue export); each group the run uses blank or a code of its
// type; each ledger account an export sets one of its list. Codes found are taken in
// the case the linked program stores them. Nullopt when the run may go ahead.
std::optional<DefaultsProblem> checkExportSettings(const LinkedFileSet& files,
                                                   const ExportChoices& choices, DefaultsMode mode,
                                                   ExportSettings& settings);

} // namespace linked
