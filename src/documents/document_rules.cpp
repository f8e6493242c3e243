/*
 * Declares the delete rules of the document tables and the system-file conversions of two of them.
 * Deleting an order or estimate header erases its lines in the same pass, found by document
 * number. Deleting a supplier is refused while any order header carries its ID in SUPPID.
 */
#include "documents/document_rules.h"

#include "documents/document_tables.h"
#include "pricefile/record_rules.h"
#include "pricefile/table_names.h"

namespace documents {
namespace {

// The lines of the header being deleted (same document number) go with it.
core::DeleteRule cascadeToLines(const char* lineTable, const store::Layout<LineRecord>& lines) {
    core::DeleteRule rule;
    rule.tables = [lineTable, &lines] {
        return std::vector<core::DeleteRule::TableRef>{
            {core::systemTableName(lineTable), &lines.spec()}};
    };
    rule.apply = [lineTable, &lines](core::TableContext& context, const store::Table& header,
                                     std::string&) {
        core::OpenedTable<LineRecord> line(context, core::systemTableName(lineTable), lines);
        // DOCNO is read from the deleted header's raw row as a scaled integer. With two places,
        // document 101.00 arrives as 10100, and the line record is set back from it with the same
        // scale.
        const auto docno = std::get<std::int64_t>(
            header.record()[static_cast<std::size_t>(header.spec().fieldIndex("DOCNO"))]);
        line.record.DOCNO = runtime::Decimal::fromScaled(docno, 2);
        // K_D_ID sorts by DOCNO then ID, so positioning at the document number lands on its first
        // line, and next() walks the document's lines in order.
        line.setKeyAt(line.key("K_D_ID"));
        store::Status status;
        while ((status = line.next()) && line.record.DOCNO.toScaled(2) == docno)
            // Past the write rule: the header the lines would follow goes too.
            if (status = line.table().erase(); !status) return status;
        // Running off the end of the table ends the walk normally, so kNoMoreRecords counts as
        // success. Any other failure, including a failed erase, is passed back.
        return status.ok() || status.code == store::kNoMoreRecords ? store::Status{} : status;
    };
    return rule;
}

// A supplier record stays while an order names it.
core::DeleteRule keepReferencedSupplier() {
    core::DeleteRule rule;
    rule.apply = [](core::TableContext& context, const store::Table& supplier,
                    std::string& refusedBy) {
        const auto id = std::get<std::int64_t>(supplier.record()[0]);
        core::OpenedTable<OrhRecord> orders(context, core::systemTableName("ORH_FILE"),
                                            orhLayout());
        // ORH:SUPPID is text, so the numeric supplier ID is looked up as its decimal digits: 42
        // becomes "42".
        orders.record.SUPPID = std::to_string(id);
        // Finding any order refuses the delete by naming the order table in refusedBy. The
        // returned status is OK whether or not an order was found.
        if (orders.get(orders.key("K_SUPPID"))) refusedBy = orders.name();
        return store::Status{};
    };
    return rule;
}

} // namespace

void registerDeleteRules() {
    core::registerDeleteRule("ORH_FILE", cascadeToLines("ORL_FILE", orlLayout()));
    core::registerDeleteRule("ESH_FILE", cascadeToLines("ESL_FILE", eslLayout()));
    core::registerDeleteRule("NAM_FILE", keepReferencedSupplier());
}

core::SystemFileConversion namesFileConversion() {
    return {"NAM-FILE.TPS", "Upgrading Names File", &namLayout().spec(), {}};
}

core::SystemFileConversion orderHeaderConversion() {
    return {"ORH-FILE.TPS", "Upgrading Order Header", &orhLayout().spec(), {}};
}

} // namespace documents
