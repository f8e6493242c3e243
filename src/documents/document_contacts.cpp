#include "documents/document_contacts.h"

#include "documents/contact_lookups.h"
#include "linked/export_settings.h"

namespace documents {

DocumentContacts::DocumentContacts(core::TableContext& context, Kind kind)
    : m_context(context), m_kind(kind) {
    if (const auto link = linked::activeKorvoLink()) m_linkedFiles = link->files;
}

const DocumentContact& DocumentContacts::find(const std::string& id) {
    if (const auto known = m_known.find(id); known != m_known.end()) return known->second;
    DocumentContact supplier;
    if (m_linkedFiles) {
        if (const auto creditor = linked::findContact(
                *m_linkedFiles,
                m_kind == Suppliers ? linked::LinkedFile::ACR : linked::LinkedFile::ADB, id))
            supplier = {true, creditor->name, creditor->address2, creditor->city};
    } else if (const NamRecord name = supplierRecord(m_context, id); name.ID != 0) {
        supplier = {true, name.NAME, name.ADD2, name.CITY};
    }
    return m_known[id] = supplier;
}

} // namespace documents
