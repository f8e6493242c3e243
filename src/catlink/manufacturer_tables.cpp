/*
 * Describes the two manufacturer tables, OEM_FILE and PSM_FILE, as record layouts built once and
 * shared. It also gives a start-up step that rewrites an OEM_FILE of an older layout in the
 * current one.
 */
#include "catlink/manufacturer_tables.h"

#include "pricefile/system_file_upgrade.h"
#include "pricefile/table_names.h"

namespace catlink {

const store::Layout<OemRecord>& oemLayout() {
    using R = OemRecord;
    // A function-local static: the layout is built on the first call and the same object is
    // returned afterwards, so the spec pointers that manufacturerTableSpecs hands out stay valid.
    static const auto layout = store::Layout<R>("OEM_FILE", "OEM")
                                   .longInt("ID", &R::ID)
                                   .text("CODE", 5, &R::CODE)
                                   .text("SUPPID", 6, &R::SUPPID)
                                   .text("NAME", 40, &R::NAME)
                                   .text("DB_NAME", kPriceFilePathWidth, &R::DB_NAME)
                                   .key("K_ID", {"ID"}, store::Unique, "Unique ID Key")
                                   .key("K_CODE", {"CODE"}, store::Unique, "Code Key")
                                   .key("K_NAME", {"NAME"});
    return layout;
}

void upgradeManufacturerLinks(core::TableContext&) {
    // The stored table is converted against the current OEM layout's spec; the context argument
    // goes unused.
    core::convertOutdatedTable(core::systemTableName("OEM_FILE"), oemLayout().spec());
}

const store::Layout<PsmRecord>& psmLayout() {
    using R = PsmRecord;
    static const auto layout = store::Layout<R>("PSM_FILE", "PSM")
                                   .text("CODE", 3, &R::CODE)
                                   .text("NAME", 40, &R::NAME)
                                   .key("K_CODE", {"CODE"}, store::Unique, "Code Key")
                                   .key("K_NAME", {"NAME"});
    return layout;
}

std::vector<const store::TableSpec*> manufacturerTableSpecs() {
    return {&oemLayout().spec(), &psmLayout().spec()};
}

} // namespace catlink
