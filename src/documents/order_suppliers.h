#pragma once

#include "linked/linked_file_set.h"
#include "pricefile/open_table.h"

#include <map>
#include <optional>
#include <string>

namespace documents {

// A supplier as an order shows it beside its code.
struct OrderSupplier {
    bool found = false;
    std::string name, address2, city;
};

// The suppliers orders name: creditor codes of the linked KORVO program when that
// is the active link, else name-and-address identifiers. The link is read once and
// every supplier once, so a list can show one on each row.
class OrderSuppliers {
public:
    explicit OrderSuppliers(core::TableContext& context);
    bool fromLinkedProgram() const { return m_linkedFiles.has_value(); }
    const OrderSupplier& find(const std::string& id);

private:
    core::TableContext& m_context;
    std::optional<linked::LinkedFileSet> m_linkedFiles; // KORVO's, when linked to it
    std::map<std::string, OrderSupplier> m_known;
};

} // namespace documents
