/*
 * Builds, once each, the table declarations that files of the earlier program version were written
 * with. Each starts from the current layout and swaps in older fields or widths. A spec keeps the
 * current table's name and settings, so only its field list, a field's width or type, or its
 * cluster key differ. The upgrade opens old files with these specs so their records can be read.
 */
#include "pricefile/earlier_layouts.h"

#include "pricefile/control_table.h"
#include "pricefile/price_file_tables.h"

namespace core {
namespace {

using store::FieldSpec;
using store::FieldType;

// The current declaration of a table with fields replaced, removed or kept; earlier
// files stored every table in position order.
store::TableSpec derived(const store::TableSpec& current, const std::vector<FieldSpec>& fields) {
    // Copying the whole current spec keeps everything but the field list, which is replaced
    // wholesale, and the cluster key.
    store::TableSpec spec = current;
    spec.fields = fields;
    // An empty cluster key is what gives the position-order storage of earlier files.
    spec.clusterKey.clear();
    return spec;
}

FieldSpec text(const char* name, int width) {
    return {name, FieldType::Text, width, 0};
}
// Every REAL field here has width 8, whatever its name.
FieldSpec real(const char* name) {
    return {name, FieldType::Real, 8, 0};
}

// Assumes the code is the first field. Only its width changes, to 2; unlike derived, the cluster
// key is kept.
store::TableSpec codeTable(const store::TableSpec& current) {
    store::TableSpec spec = current;
    spec.fields[0].width = 2;
    return spec;
}

} // namespace

const store::TableSpec& positionOrderCatSpec() {
    // The current catalogue fields unchanged; passing them through derived only clears the cluster
    // key.
    static const store::TableSpec spec = derived(catLayout().spec(), catLayout().spec().fields);
    return spec;
}

const store::TableSpec& earlierCatSpec() {
    static const store::TableSpec spec = [] {
        // This list must follow the order in which old records were stored, since derived takes it
        // as the whole field list. MIN_ORDER is a 2-wide SHORT and NOTES a MEMO of width 5000.
        store::TableSpec s = derived(catLayout().spec(), {text("CODE", 20),
                                                          text("DESC", 35),
                                                          real("SELL"),
                                                          real("LIST"),
                                                          real("COST"),
                                                          text("DISC_CODE", 5),
                                                          text("TAX_CODE", 5),
                                                          text("MARKUP_CODE", 5),
                                                          text("SUPER", 20),
                                                          text("STATUS", 1),
                                                          text("MOVEMENT", 1),
                                                          {"MIN_ORDER", FieldType::Short, 2, 0},
                                                          text("CLASS_CODE", 4),
                                                          text("SPARE", 10),
                                                          text("BARCODE", 20),
                                                          {"NOTES", FieldType::Memo, 5000, 0}});
        return s;
    }();
    return spec;
}

const store::TableSpec& earlierDisSpec() {
    static const store::TableSpec spec = codeTable(disLayout().spec());
    return spec;
}

const store::TableSpec& earlierTaxSpec() {
    static const store::TableSpec spec = codeTable(taxLayout().spec());
    return spec;
}

const store::TableSpec& earlierMkuSpec() {
    static const store::TableSpec spec = codeTable(mkuLayout().spec());
    return spec;
}

const store::TableSpec& earlierSetSpec() {
    // Here BASEPRICE and ROUNDFACTOR are single bytes and the column names stop at VF5, so VF6,
    // VF9 and VF10, which the current forms read, are absent.
    static const store::TableSpec spec =
        derived(setLayout().spec(), {{"BASEPRICE", FieldType::Byte, 1, 0},
                                     {"ROUNDFACTOR", FieldType::Byte, 1, 0},
                                     text("VF1", 10),
                                     text("VF2", 10),
                                     text("VF3", 10),
                                     text("VF4", 10),
                                     text("VF5", 10),
                                     text("DBSETTINGS", 20),
                                     text("PREFSUPP", 6)});
    return spec;
}

const store::TableSpec& earlierCtlSpec() {
    static const store::TableSpec spec = [] {
        store::TableSpec s = ctlLayout().spec();
        // fieldIndex finds UNUSED by name in the current layout, which declares it. Only that
        // field's type and width change, to a LONG of 4; the cluster key stays as in the current
        // spec.
        s.fields[static_cast<std::size_t>(s.fieldIndex("UNUSED"))] = {"UNUSED", FieldType::Long, 4,
                                                                      0};
        return s;
    }();
    return spec;
}

} // namespace core
