/*
 * Loads the codes offered for an export's stock defaults from the linked files, and checks an
 * ExportSettings against them. loadExportChoices fills three group lists from GCD and three ledger
 * lists from AGL, each limited to a fixed account range. checkExportSettings checks the supplier
 * first, then each group the mode uses, then, for a plain export only, the three ledger accounts.
 * It returns the first problem it finds and rewrites each code it finds in the case the list
 * stores it.
 */
#include "linked/export_choices.h"

#include <QString>

namespace linked {
namespace {

// The ledger ranges of the asset, revenue and expense lists.
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 3> kLedgerRanges = {
    {{1040, 1049}, {6020, 6029}, {7020, 7029}}};

// Links a group setting to its drop list and to the word used in its message through member
// pointers, so one loop checks all three groups.
struct GroupRule {
    DefaultsField field;
    std::string ExportSettings::*code;
    std::vector<CodeChoice> ExportChoices::*choices;
    const char* name;
};
// Checked in this order, so a bad price group is reported before a bad stock group or sub-group.
const GroupRule kGroupRules[] = {
    {DefaultsField::PriceGroup, &ExportSettings::priceGroup, &ExportChoices::priceGroups,
     "price group"},
    {DefaultsField::StockGroup, &ExportSettings::stockGroup, &ExportChoices::groups, "stock group"},
    {DefaultsField::SubGroup, &ExportSettings::subGroup, &ExportChoices::subGroups, "sub-group"}};

struct LedgerRule {
    DefaultsField field;
    std::int32_t ExportSettings::*account;
    const char* name;
};
// Entry i goes with kLedgerRanges[i] and choices.ledgers[i], so these arrays must keep the asset,
// revenue, expense order.
const LedgerRule kLedgerRules[] = {
    {DefaultsField::AssetLedger, &ExportSettings::assetLedger, "asset"},
    {DefaultsField::RevenueLedger, &ExportSettings::revenueLedger, "revenue"},
    {DefaultsField::ExpenseLedger, &ExportSettings::expenseLedger, "expense"}};

// A price update uses no group, a catalogue export uses the price and stock groups but not the
// sub-group, and an export uses all three.
bool usesGroup(DefaultsMode mode, DefaultsField field) {
    if (mode == DefaultsMode::PriceUpdate) return false;
    return mode == DefaultsMode::Export || field != DefaultsField::SubGroup;
}

std::optional<DefaultsProblem> checkSupplier(const LinkedFileSet& files, DefaultsMode mode,
                                             ExportSettings& settings) {
    const std::string code =
        QString::fromStdString(settings.preferredSupplier).trimmed().toStdString();
    // A blank supplier is a problem only for the catalogue export; in the other modes it is
    // accepted and stays blank.
    if (code.empty() && mode == DefaultsMode::CatalogueExport)
        return DefaultsProblem{DefaultsField::Supplier,
                               "Choose the supplier whose catalogue this is."};
    // The trimmed code is stored before the lookup, so even a rejected code leaves the setting
    // trimmed.
    settings.preferredSupplier = code;
    if (code.empty()) return std::nullopt;
    const auto creditor = findCreditor(files, code);
    if (!creditor)
        return DefaultsProblem{DefaultsField::Supplier,
                               code + " is not a supplier of the linked program."};
    // The setting takes the code as the creditor record holds it.
    settings.preferredSupplier = creditor->code;
    return std::nullopt;
}

} // namespace

store::Status loadExportChoices(const LinkedFileSet& files, ExportChoices& choices,
                                LinkedFile& failed) {
    const std::pair<const char*, std::vector<CodeChoice>*> groups[] = {
        {kPriceGroupType, &choices.priceGroups},
        {kStockGroupType, &choices.groups},
        {kSubGroupType, &choices.subGroups}};
    // failed is set before each file's reads, so an early return names the file being read; after
    // success it is left at AGL.
    failed = LinkedFile::GCD;
    for (const auto& [type, list] : groups)
        if (const store::Status status = groupChoices(files, type, *list); !status) return status;
    failed = LinkedFile::AGL;
    for (std::size_t i = 0; i < choices.ledgers.size(); ++i) {
        const auto [first, last] = kLedgerRanges[i];
        // Index i picks the range, so choices.ledgers[0] holds only accounts 1040 to 1049.
        if (const store::Status status = ledgerChoices(files, first, last, choices.ledgers[i]);
            !status)
            return status;
    }
    return {};
}

const CodeChoice* findChoice(const std::vector<CodeChoice>& choices, const std::string& code) {
    // Only the wanted code is trimmed; list codes are compared as stored, and the first match in
    // list order is returned.
    const QString wanted = QString::fromStdString(code).trimmed();
    for (const auto& choice : choices)
        if (QString::fromStdString(choice.code).compare(wanted, Qt::CaseInsensitive) == 0)
            return &choice;
    return nullptr;
}

std::optional<DefaultsProblem> checkExportSettings(const LinkedFileSet& files,
                                                   const ExportChoices& choices, DefaultsMode mode,
                                                   ExportSettings& settings) {
    if (auto problem = checkSupplier(files, mode, settings)) return problem;
    for (const GroupRule& rule : kGroupRules) {
        std::string& code = settings.*rule.code;
        // Every group setting is trimmed, even one the mode does not use.
        code = QString::fromStdString(code).trimmed().toStdString();
        // A blank group is allowed in every mode.
        if (!usesGroup(mode, rule.field) || code.empty()) continue;
        const CodeChoice* choice = findChoice(choices.*rule.choices, code);
        if (!choice)
            return DefaultsProblem{rule.field,
                                   code + " is not a " + rule.name + " of the linked program."};
        code = choice->code;
    }
    // Ledger accounts are checked only for a plain export; price updates and catalogue exports
    // stop here.
    if (mode != DefaultsMode::Export) return std::nullopt;
    for (std::size_t i = 0; i < choices.ledgers.size(); ++i) {
        const LedgerRule& rule = kLedgerRules[i];
        const std::int32_t account = settings.*rule.account;
        // The account is looked up as decimal text, the form ledgerChoices stores. For example,
        // 1041 passes only if AGL holds account 1041, which falls in 1040 to 1049.
        if (!findChoice(choices.ledgers[i], std::to_string(account))) {
            const auto [first, last] = kLedgerRanges[i];
            return DefaultsProblem{
                rule.field, std::to_string(account) + " is not one of the linked program's " +
                                rule.name + " accounts (" + std::to_string(first) + " to " +
                                std::to_string(last) + ")."};
        }
    }
    return std::nullopt;
}

} // namespace linked
