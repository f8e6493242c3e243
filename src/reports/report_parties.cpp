/*
 * Finds the names and addresses that reports print for suppliers, customers and delivery parties,
 * and formats business numbers and phone numbers. When a linked file set is active, its contacts
 * take the place of the program's own name records, even when the code is not found there.
 */
#include "reports/report_parties.h"

#include "documents/contact_lookups.h"
#include "linked/export_settings.h"
#include "linked/linked_file_set.h"
#include "runtime/picture.h"

#include <cctype>

namespace reports {
namespace {

Party nameRecordParty(const documents::NamRecord& name) {
    return {name.NAME, name.ADD1, name.ADD2, name.CITY, name.STATE, name.POSTCODE};
}

// A creditor (ACR) or debtor (ADB) of the active KORVO link; nullopt when not
// linked to KORVO, a blank party when the code is not there.
std::optional<Party> korvoParty(linked::LinkedFile file, const std::string& code) {
    const auto link = linked::activeKorvoLink();
    if (!link) return std::nullopt;
    const auto contact = linked::findContact(link->files, file, code);
    // When the link is active but the code is missing, a blank party comes back, and the callers
    // then skip the local records.
    if (!contact) return Party{};
    return Party{contact->name, contact->address1, contact->address2,
                 contact->city, contact->state,    contact->postCode};
}

} // namespace

Party orderSupplier(core::TableContext& context, const std::string& supplierId) {
    if (const auto creditor = korvoParty(linked::LinkedFile::ACR, supplierId)) return *creditor;
    const documents::NamRecord name = documents::supplierRecord(context, supplierId);
    // A record with ID 0 means no supplier was found, and it prints as a blank party.
    return name.ID != 0 ? nameRecordParty(name) : Party{};
}

Party estimateCustomer(core::TableContext& context, const std::string& customerId) {
    if (const auto debtor = korvoParty(linked::LinkedFile::ADB, customerId)) return *debtor;
    const documents::NamRecord name = documents::supplierRecord(context, customerId);
    return name.ID != 0 ? nameRecordParty(name) : Party{};
}

Party deliveryCustomer(core::TableContext& context, const std::string& customerId) {
    const auto customer = documents::customerRecord(context, customerId);
    // An unknown customer gives a blank party.
    if (!customer) return {};
    return {customer->NAME, customer->ADD1,  customer->ADD2,
            customer->CITY, customer->STATE, customer->POSTCODE};
}

std::string orderAbnLine(const core::CtlRecord& control) {
    std::string line;
    if (control.ABN.find_first_not_of(' ') != std::string::npos) line = "A.B.N. " + control.ABN;
    if (control.ACN.find_first_not_of(' ') != std::string::npos)
        line += "  -  A.C.N. " + control.ACN;
    return line;
}

std::string groupedAbn(const std::string& abn) {
    std::string digits;
    for (const char c : abn)
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    if (digits.empty()) return {};
    // The picture is chosen by the raw string's length, spaces and punctuation included, not by
    // the number of digits.
    const bool shortNumber = abn.size() < 12;
    const std::string grouped = runtime::formatPicture(
        std::stod(digits), shortNumber ? "@P##-###-###-###PB" : "@P###-##-###-###-###PB");
    const auto first = grouped.find_first_not_of(' ');
    // Leading spaces from the picture are removed, and a result of only spaces comes back empty.
    return first == std::string::npos ? std::string() : grouped.substr(first);
}

std::string phoneText(const std::string& areaCode, const std::string& number) {
    // An area code of only spaces gives the number alone. Area "07" with "5555 1234" gives "(07)
    // 5555 1234".
    if (areaCode.find_first_not_of(' ') == std::string::npos) return number;
    return "(" + areaCode + ") " + number;
}

} // namespace reports
