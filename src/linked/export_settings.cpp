/*
 * Builds the default settings of an export run, and reads from the linked program's files the code
 * lists and contacts they are checked against. readAll opens one linked table, walks it in the
 * order of a given key, and hands each record to a callback, treating the end of the records as
 * success. groupChoices and ledgerChoices use it for the GCD and AGL lists, while findContact
 * looks up a single record by its code key.
 */
#include "linked/export_settings.h"

#include "linked/link_settings.h"
#include "linked/linked_table.h"

#include <QString>
#include <algorithm>
#include <filesystem>
#include <memory>

namespace linked {
namespace {

// Used by ledgersOf when a group leaves an account at 0 or less; they equal the ExportSettings
// defaults.
constexpr std::array<std::int32_t, 3> kDefaultLedgers = {1040, 6020, 7020};

template <class Fill>
store::Status readAll(const LinkedFileSet& files, LinkedFile file, const char* key, Fill fill) {
    std::unique_ptr<LinkedTable> table;
    store::Status status = LinkedTable::open(file, files.path(file), table);
    if (!status) return status;
    table->table().setKey(table->key(key));
    // Reads until next() fails, so the status left afterwards is the reason the walk ended.
    while ((status = table->table().next()))
        fill(*table);
    // Running off the end counts as success; any other failure is returned as it is, after the
    // earlier records have gone to fill.
    return status.code == store::kNoMoreRecords ? store::Status{} : status;
}

} // namespace

OverwriteFlags OverwriteFlags::from(const LnkRecord& link, bool updateBarcodes) {
    OverwriteFlags flags;
    flags.desc = link.OWRITE_DESC != 0;
    flags.cost = link.OWRITE_COST != 0;
    flags.group = link.OWRITE_GRP != 0;
    flags.subGroup = link.OWRITE_SUBGRP != 0;
    flags.prefSupp = link.OWRITE_PREFSUPP != 0;
    // The list flag is kept in the field named OWRITE_SPARE1.
    flags.list = link.OWRITE_SPARE1 != 0;
    flags.barcode = updateBarcodes;
    // sell[i] takes OWRITE_SELL(i+1), so sell[0] is OWRITE_SELL1.
    const std::int32_t sells[] = {link.OWRITE_SELL1, link.OWRITE_SELL2, link.OWRITE_SELL3,
                                  link.OWRITE_SELL4, link.OWRITE_SELL5, link.OWRITE_SELL6};
    for (std::size_t i = 0; i < flags.sell.size(); ++i)
        flags.sell[i] = sells[i] != 0;
    return flags;
}

// For example, "/prices/tools.csv" gives "TOOLS".
std::string stockGroupOf(const std::string& priceFilePath) {
    const QString stem =
        QString::fromStdString(std::filesystem::path(priceFilePath).stem().string());
    return stem.toUpper().toStdString();
}

ExportSettings exportDefaults(const LnkRecord& link, const core::SetRecord& settings,
                              const std::string& priceFilePath) {
    ExportSettings defaults;
    // Only a Korvo link starts with the preferred supplier of the settings record; other links
    // start blank.
    if (isKorvo(link)) defaults.preferredSupplier = settings.PREFSUPP;
    defaults.stockGroup = stockGroupOf(priceFilePath);
    // The barcode flag comes from the program INI file, not from the link definition.
    defaults.overwrite = OverwriteFlags::from(link, updateBarcodes());
    return defaults;
}

store::Status groupChoices(const LinkedFileSet& files, const std::string& type,
                           std::vector<CodeChoice>& choices) {
    // Cleared first, so after a failed read the list holds only the rows read before the failure.
    choices.clear();
    // The group key orders by type, then code.
    return readAll(files, LinkedFile::GCD, "GCD_KEY", [&](LinkedTable& gcd) {
        // The type is compared without regard to case; rows of other types are skipped, so the
        // whole file is walked.
        if (QString::fromStdString(gcd.text("TYPE"))
                .compare(QString::fromStdString(type), Qt::CaseInsensitive) != 0)
            return;
        choices.push_back({gcd.text("GCODE"),
                           gcd.text("DESC"),
                           {static_cast<std::int32_t>(gcd.integer("LEDGER_1")),
                            static_cast<std::int32_t>(gcd.integer("LEDGER_2")),
                            static_cast<std::int32_t>(gcd.integer("LEDGER_3"))}});
    });
}

store::Status ledgerChoices(const LinkedFileSet& files, std::int32_t first, std::int32_t last,
                            std::vector<CodeChoice>& choices) {
    choices.clear();
    return readAll(files, LinkedFile::AGL, "CODE_KEY", [&](LinkedTable& agl) {
        const auto code = agl.integer("CODE");
        const bool inRange = code >= first && code <= last;
        // Only a code equal to the one just added is skipped, so codes that repeat one after
        // another appear once.
        const bool known = !choices.empty() && choices.back().code == std::to_string(code);
        if (inRange && !known) choices.push_back({std::to_string(code), agl.text("NAME"), {}});
    });
}

std::array<std::int32_t, 3> ledgersOf(const CodeChoice& group) {
    std::array<std::int32_t, 3> ledgers{};
    for (std::size_t i = 0; i < ledgers.size(); ++i)
        ledgers[i] = group.ledgers[i] > 0 ? group.ledgers[i] : kDefaultLedgers[i];
    return ledgers;
}

std::optional<Creditor> findCreditor(const LinkedFileSet& files, const std::string& code) {
    return findContact(files, LinkedFile::ACR, code);
}

std::optional<Creditor> findContact(const LinkedFileSet& files, LinkedFile file,
                                    const std::string& code) {
    std::unique_ptr<LinkedTable> acr;
    // An empty code or a file that will not open gives nullopt without a message.
    if (code.empty() || !LinkedTable::open(file, files.path(file), acr)) return std::nullopt;
    acr->clear();
    acr->setText("CODE", code);
    if (!acr->table().get(acr->key("CODE_KEY"))) return std::nullopt;
    // A post code of 0 or less becomes empty text; otherwise it becomes its decimal digits.
    const std::int64_t postCode = acr->integer("POST_CODE");
    return Creditor{acr->text("CODE"),
                    acr->text("NAME"),
                    acr->text("ADDRESS1"),
                    acr->text("ADDRESS2"),
                    acr->text("ADDRESS3"),
                    acr->text("STATE"),
                    postCode > 0 ? std::to_string(postCode) : std::string()};
}

std::string creditorName(const LinkedFileSet& files, const std::string& code) {
    const auto creditor = findCreditor(files, code);
    // An unknown code and an unreadable file both give an empty name.
    return creditor ? creditor->name : std::string();
}

} // namespace linked
