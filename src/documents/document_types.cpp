/*
 * Keeps the document-type table, holding per type the last document number handed out.
 * ensureDocumentTypes runs at start: it converts old-layout line files and seeds missing ORDER and
 * ESTIMATE rows. lastDocumentNumber reads a type's counter, and setLastDocumentNumber overwrites
 * it under a hold only while it still holds the expected value.
 */
#include "documents/document_types.h"

#include "documents/document_tables.h"
#include "pricefile/system_file_upgrade.h"
#include "pricefile/table_names.h"

#include <map>

namespace documents {

const store::Layout<DtfRecord>& dtfLayout() {
    using R = DtfRecord;
    static const auto layout = store::Layout<R>("DTF_FILE", "DTF")
                                   .text("DOCTYPE", 10, &R::DOCTYPE)
                                   .decimal("DOCNO", 7, 2, &R::DOCNO)
                                   .key("K_DOCTYPE", {"DOCTYPE"}, store::Unique);
    return layout;
}

void ensureDocumentTypes(core::TableContext& context) {
    // Lines of the layout with a 4-character filler keep its first character, the
    // no-charge flag, as a number of its own.
    const std::map<std::string, store::DataFile::FieldSource> noCharge = {
        {"NOCHARGE", {"FILLER", std::nullopt}}};
    core::convertOutdatedTable(core::systemTableName("ORL_FILE"), orlLayout().spec(), noCharge);
    core::convertOutdatedTable(core::systemTableName("ESL_FILE"), eslLayout().spec(), noCharge);
    const std::string name = core::systemTableName("DTF_FILE");
    core::OpenedTable<DtfRecord> dtf(context, name, dtfLayout());
    for (const char* type : {kOrderType, kEstimateType}) {
        // clear() resets the record between types, so no field of the previous lookup carries over
        // into the next.
        dtf.clear();
        dtf.record.DOCTYPE = type;
        const store::Status read = dtf.get(dtf.key("K_DOCTYPE"));
        // A type whose row already exists is skipped, so an existing counter is never reset.
        core::requireSeedRecord(name, read);
        if (read) continue;
        // A missing type starts at 100, so its first document is 101.
        dtf.record = DtfRecord{type, runtime::Decimal::fromScaled(100, 0)};
        core::requireSeedRecord(name, dtf.add());
    }
}

namespace {
store::Status readType(core::OpenedTable<DtfRecord>& dtf, const std::string& type) {
    dtf.clear();
    dtf.record.DOCTYPE = type;
    return dtf.get(dtf.key("K_DOCTYPE"));
}
} // namespace

std::optional<std::int64_t> lastDocumentNumber(core::TableContext& context,
                                               const std::string& type) {
    core::OpenedTable<DtfRecord> dtf(context, core::systemTableName("DTF_FILE"), dtfLayout());
    if (!readType(dtf, type)) return std::nullopt;
    // With scale 0 the counter comes back as a plain integer, e.g. 100.
    return dtf.record.DOCNO.toScaled(0);
}

store::Status setLastDocumentNumber(core::TableContext& context, const std::string& type,
                                    std::int64_t expected, std::int64_t number) {
    core::OpenedTable<DtfRecord> dtf(context, core::systemTableName("DTF_FILE"), dtfLayout());
    if (store::Status found = readType(dtf, type); !found) return found;
    // The row is held before the comparison, so the value checked is the one the put overwrites.
    // On a mismatch the hold is released and nothing is written.
    if (store::Status held = dtf.hold(); !held) return held;
    if (dtf.record.DOCNO.toScaled(0) != expected) {
        dtf.release();
        return store::makeStatus(store::kChangedByOtherStation);
    }
    dtf.record.DOCNO = runtime::Decimal::fromScaled(number, 0);
    return dtf.put();
}

} // namespace documents
