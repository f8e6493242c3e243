/*
 * Describes the tables that hold saved import maps and flat-file layouts. Each kind has a header
 * table (ImpLayT, FlatLayT) keyed uniquely by SYSID and a row table (SubImpLayT, SubFlatLayT)
 * whose rows carry the header's SYSID. registerDeleteRules() ties each header table to its rows
 * through the delete rules, so erasing a header erases its rows. The layouts are static, and the
 * rules keep references to them.
 */
#include "import/engine/import_map_tables.h"

#include "pricefile/record_rules.h"
#include "pricefile/table_names.h"

namespace import {
using store::Unique;

// SYSID must stay the first field: the delete rule reads it from column 0 of the header record.
const store::Layout<ImplRecord>& implLayout() {
    using R = ImplRecord;
    static const auto layout = store::Layout<R>("ImpLayT", "IMPL")
                                   .longInt("SYSID", &R::SYSID)
                                   .text("FILENAME", 20, &R::FILENAME)
                                   .text("SOURCEFILE", 65, &R::SOURCEFILE)
                                   .text("TYPE", 10, &R::TYPE)
                                   .memo("Description", 1000, &R::Description)
                                   .key("K_SYSID", {"SYSID"}, Unique)
                                   .key("K_FILENAME", {"FILENAME"});
    return layout;
}

const store::Layout<SubimRecord>& subimLayout() {
    using R = SubimRecord;
    static const auto layout = store::Layout<R>("SubImpLayT", "SUBIM")
                                   .longInt("SYSID", &R::SYSID)
                                   .longInt("SOURCESEQ", &R::SOURCESEQ)
                                   .longInt("DESTFSEQ", &R::DESTFSEQ)
                                   .text("DUPEFIELD", 40, &R::DUPEFIELD)
                                   .text("OVERRIDE", 60, &R::OVERRIDE)
                                   .key("K_SYSID", {"SYSID"})
                                   .key("K_DESTFSEQ", {"SYSID", "DESTFSEQ"});
    return layout;
}

// As with implLayout, SYSID is the first field because the delete rule reads column 0.
const store::Layout<Flat1Record>& flat1Layout() {
    using R = Flat1Record;
    static const auto layout = store::Layout<R>("FlatLayT", "FLAT1")
                                   .longInt("SYSID", &R::SYSID)
                                   .text("FILENAME", 20, &R::FILENAME)
                                   .text("SOURCEFILE", 65, &R::SOURCEFILE)
                                   .memo("DESCRIPTION", 1000, &R::DESCRIPTION)
                                   .key("K_SYSID", {"SYSID"}, Unique)
                                   .key("K_FILENAME", {"FILENAME"});
    return layout;
}

const store::Layout<Subflat1Record>& subflat1Layout() {
    using R = Subflat1Record;
    static const auto layout = store::Layout<R>("SubFlatLayT", "SUBFLAT1")
                                   .longInt("SYSID", &R::SYSID)
                                   .longInt("STARTPOS", &R::STARTPOS)
                                   .longInt("LENGTH", &R::LENGTH)
                                   .longInt("ID", &R::ID)
                                   .key("K_SYSID", {"SYSID"});
    return layout;
}

namespace {

// The rows of a saved map or layout (same SYSID) go with it.
template <class Row>
core::DeleteRule cascadeToRows(const char* rowTable, const store::Layout<Row>& rows) {
    // `tables` names the row table for the delete machinery; `apply` erases the rows of the header
    // being deleted.
    core::DeleteRule rule;
    rule.tables = [rowTable, &rows] {
        return std::vector<core::DeleteRule::TableRef>{
            {core::systemTableName(rowTable), &rows.spec()}};
    };
    // The owner's SYSID is read from its first column as a 64-bit integer and cut to 32 bits to
    // match the rows' field.
    rule.apply = [rowTable, &rows](core::TableContext& context, const store::Table& owner,
                                   std::string&) {
        core::OpenedTable<Row> row(context, core::systemTableName(rowTable), rows);
        const auto id = static_cast<std::int32_t>(std::get<std::int64_t>(owner.record()[0]));
        row.record.SYSID = id;
        // The key is set from SYSID, and next() reads forward while rows keep that SYSID, erasing
        // each one.
        row.setKeyAt(row.key("K_SYSID"));
        store::Status status;
        while ((status = row.next()) && row.record.SYSID == id)
            if (status = row.erase(); !status) return status;
        // Running off the end of the table counts as success. Any other read or erase failure is
        // returned, and rows not yet reached stay.
        return status.ok() || status.code == store::kNoMoreRecords ? store::Status{} : status;
    };
    return rule;
}

} // namespace

// Registers the cascade for both header tables; each rule captures the static row layout.
void registerDeleteRules() {
    core::registerDeleteRule("ImpLayT", cascadeToRows("SubImpLayT", subimLayout()));
    core::registerDeleteRule("FlatLayT", cascadeToRows("SubFlatLayT", subflat1Layout()));
}

} // namespace import
