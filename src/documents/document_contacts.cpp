/*
 * Resolves contact codes on documents to names, and names back to codes. When a link is active at
 * construction, it reads the linked program's creditor file for suppliers or debtor file for
 * customers; otherwise it reads the name-and-address table. find caches every result, misses
 * included, so each id is read once. The returned map references stay valid while the object
 * lives.
 */
#include "documents/document_contacts.h"

#include "documents/contact_lookups.h"
#include "linked/export_settings.h"
#include "linked/linked_stock.h"
#include "pricefile/table_names.h"

#include <QString>

namespace documents {

DocumentContacts::DocumentContacts(core::TableContext& context, Kind kind)
    : m_context(context), m_kind(kind) {
    // The link is read only here; a link made later is not seen by this object.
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

std::optional<std::string> DocumentContacts::codeByName(const std::string& name) {
    const QString wanted = QString::fromStdString(name).trimmed();
    if (wanted.isEmpty()) return std::nullopt;
    if (m_linkedFiles) {
        std::vector<linked::CreditorRow> rows;
        const linked::LinkedFile file =
            m_kind == Suppliers ? linked::LinkedFile::ACR : linked::LinkedFile::ADB;
        if (!linked::contacts(*m_linkedFiles, file, linked::CreditorOrder::Name, rows))
            return std::nullopt;
        // Scans the linked file in name order, comparing trimmed names without regard to case; the
        // first match wins.
        for (const auto& row : rows)
            if (QString::fromStdString(row.name).trimmed().compare(wanted, Qt::CaseInsensitive) ==
                0)
                return row.code;
        return std::nullopt;
    }
    return nameAndAddressCode(m_context, wanted.toStdString());
}

} // namespace documents
