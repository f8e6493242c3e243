#include "documents/document_types.h"

#include "core/table_names.h"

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
    core::OpenedTable<DtfRecord> dtf(context, core::systemTableName("DTF_FILE"), dtfLayout());
    for (const char* type : {kOrderType, kEstimateType}) {
        dtf.clear();
        dtf.record.DOCTYPE = type;
        if (dtf.get(dtf.key("K_DOCTYPE"))) continue;
        dtf.record = DtfRecord{type, runtime::Decimal::fromScaled(100, 0)};
        dtf.add();
    }
}

} // namespace documents
