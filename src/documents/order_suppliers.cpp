/*
 * Looks up the name, second address line and city shown for a supplier code, from the linked
 * program's creditor files when that kind of link is active at construction, else from name
 * records, and caches every answer, found or not.
 */
#include "documents/order_suppliers.h"

#include "documents/contact_lookups.h"
#include "linked/export_settings.h"

namespace documents {

OrderSuppliers::OrderSuppliers(core::TableContext& context) : m_context(context) {
    if (const auto link = linked::activeLink(); link && linked::isKorvo(link->definition))
        m_linkedFiles = link->files;
}

const OrderSupplier& OrderSuppliers::find(const std::string& id) {
    if (const auto known = m_known.find(id); known != m_known.end()) return known->second;
    OrderSupplier supplier;
    if (m_linkedFiles) {
        if (const auto creditor = linked::findCreditor(*m_linkedFiles, id))
            supplier = {true, creditor->name, creditor->address2, creditor->city};
    } else if (const NamRecord name = supplierRecord(m_context, id); name.ID != 0) {
        supplier = {true, name.NAME, name.ADD2, name.CITY};
    }
    // Misses are cached with found false too, so each code is looked up once; std::map keeps the
    // returned reference valid as more codes are added.
    return m_known[id] = supplier;
}

} // namespace documents
