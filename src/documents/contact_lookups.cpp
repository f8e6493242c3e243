/*
 * Looks up single rows in the post-code, name-and-address and customer system tables. Each
 * function opens its table for the call, fills the key fields and reads by one named key. A missed
 * read gives nullopt, or a default NamRecord for supplierRecord.
 */
#include "documents/contact_lookups.h"

#include "pricefile/table_names.h"

#include <cstdlib>

namespace documents {

std::optional<PcdRecord> findPostCode(core::TableContext& context, const std::string& city,
                                      const std::string& state) {
    // An empty or all-space city returns before the table is opened.
    if (city.find_first_not_of(' ') == std::string::npos) return std::nullopt;
    core::OpenedTable<PcdRecord> codes(context, core::systemTableName("PCD_FILE"), pcdLayout());
    codes.record.CITY = city;
    codes.record.STATE = state;
    if (!codes.get(codes.key("K_C_STATE"))) return std::nullopt;
    return codes.record;
}

NamRecord supplierRecord(core::TableContext& context, const std::string& supplierId) {
    core::OpenedTable<NamRecord> names(context, core::systemTableName("NAM_FILE"), namLayout());
    // atoi gives 0 for text without leading digits, so such an id is looked up as ID 0.
    names.record.ID = std::atoi(supplierId.c_str());
    return names.get(names.key("K_ID")) ? names.record : NamRecord{};
}

std::optional<std::string> nameAndAddressCode(core::TableContext& context,
                                              const std::string& name) {
    core::OpenedTable<NamRecord> names(context, core::systemTableName("NAM_FILE"), namLayout());
    names.record.NAME = name;
    if (name.empty() || !names.get(names.key("K_NAME"))) return std::nullopt;
    return std::to_string(names.record.ID);
}

std::optional<CusRecord> customerRecord(core::TableContext& context, const std::string& id) {
    const int number = std::atoi(id.c_str());
    // Non-numeric text gives 0, so it returns here with negative ids, without opening the table.
    if (number <= 0) return std::nullopt;
    core::OpenedTable<CusRecord> customers(context, core::systemTableName("CUS_FILE"), cusLayout());
    customers.record.ID = number;
    if (!customers.get(customers.key("K_ID"))) return std::nullopt;
    return customers.record;
}

} // namespace documents
