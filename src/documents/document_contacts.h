#pragma once

#include "linked/linked_file_set.h"
#include "pricefile/open_table.h"

#include <map>
#include <optional>
#include <string>

namespace documents {

// A supplier or customer as a document shows it beside its code.
struct DocumentContact {
    bool found = false;
    std::string name, address2, city;
};

// The suppliers orders name (or the customers estimates name): creditor (debtor)
// codes of the linked KORVO program when that is the active link, else
// name-and-address identifiers. The link is read once and every contact once, so a
// list can show one on each row.
class DocumentContacts {
public:
    enum Kind { Suppliers, Customers };
    explicit DocumentContacts(core::TableContext& context, Kind kind = Suppliers);
    bool fromLinkedProgram() const { return m_linkedFiles.has_value(); }
    const DocumentContact& find(const std::string& id);
    // The code of the contact named `name` (case-blind, whole name); nullopt when no
    // contact has that name.
    std::optional<std::string> codeByName(const std::string& name);

private:
    core::TableContext& m_context;
    Kind m_kind;
    std::optional<linked::LinkedFileSet> m_linkedFiles; // KORVO's, when linked to it
    std::map<std::string, DocumentContact> m_known;
};

} // namespace documents
