#pragma once

#include "linked/link_table.h"
#include "linked/linked_file_set.h"
#include "pricefile/price_file_tables.h"
#include "store/status.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace linked {

// What an export may overwrite in a stock record that is already there: the link
// definition's choices, which the stock-defaults window may change for one run.
struct OverwriteFlags {
    bool desc = false, cost = false, group = false, subGroup = false, prefSupp = false;
    bool list = false, barcode = false;
    std::array<bool, 6> sell{};

    static OverwriteFlags from(const LnkRecord& link, bool updateBarcodes);
};

// The choices of one export run.
struct ExportSettings {
    std::string preferredSupplier; // an ACR:CODE
    std::string priceGroup;        // GCD codes of type "D", "S" and "B"
    std::string stockGroup;
    std::string subGroup;
    std::int32_t assetLedger = 1040, revenueLedger = 6020, expenseLedger = 7020;
    OverwriteFlags overwrite;
};

// The stock group an export proposes: the price file's name without folder or
// extension, in upper case.
std::string stockGroupOf(const std::string& priceFilePath);
// The settings the stock-defaults window opens with.
ExportSettings exportDefaults(const LnkRecord& link, const core::SetRecord& settings,
                              const std::string& priceFilePath);

// GCD code types.
inline constexpr const char* kPriceGroupType = "D";
inline constexpr const char* kStockGroupType = "S";
inline constexpr const char* kSubGroupType = "B";

// One entry of a drop list: a code and what it stands for.
struct CodeChoice {
    std::string code, description;
    std::array<std::int32_t, 3> ledgers{}; // group codes: asset, revenue, expense
};
// The GCD rows of `type`, sorted by code.
store::Status groupChoices(const LinkedFileSet& files, const std::string& type,
                           std::vector<CodeChoice>& choices);
// The ledger accounts with codes from `first` to `last`, sorted by code.
store::Status ledgerChoices(const LinkedFileSet& files, std::int32_t first, std::int32_t last,
                            std::vector<CodeChoice>& choices);
// A group's three ledger accounts; an entry of 0 or less gives the default.
std::array<std::int32_t, 3> ledgersOf(const CodeChoice& group);
// A creditor of the linked program as stored (codes are found without regard to case).
struct Creditor {
    std::string code, name, address1, address2, city, state, postCode;
};
std::optional<Creditor> findCreditor(const LinkedFileSet& files, const std::string& code);
// The same for a creditor (ACR) or a debtor (ADB).
std::optional<Creditor> findContact(const LinkedFileSet& files, LinkedFile file,
                                    const std::string& code);
// The name of creditor `code`; empty when there is none.
std::string creditorName(const LinkedFileSet& files, const std::string& code);

} // namespace linked
