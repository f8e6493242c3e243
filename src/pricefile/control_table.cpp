/*
 * Declares the stored field layout of the control record, reads that single record, and keeps a
 * replaceable callback that supplies the linked program's name. readControlRecord opens the table
 * through a TableContext of its own, so it shares no connection with a window's context. Its
 * OpenedTable closes the table when the function returns.
 */
#include "pricefile/control_table.h"

#include "pricefile/open_table.h"
#include "pricefile/table_names.h"

namespace core {

// Built once, as a function-local static, so every caller gets the same object. The field order
// here is the stored order. earlierCtlSpec copies this spec and finds UNUSED by name, so renaming
// or removing that field changes that spec as well.
const store::Layout<CtlRecord>& ctlLayout() {
    using R = CtlRecord;
    // DOC_NO, LINKED_ID and DPCODE are declared with longInt to match their int32 members; VERSION
    // and MAXWEIGHT are decimals, and every other field is fixed-width text.
    static const auto layout = store::Layout<R>("CTL_FILE", "CTL")
                                   .text("OPTIONS", 50, &R::OPTIONS)
                                   .text("NAME", 35, &R::NAME)
                                   .text("DESC", 35, &R::DESC)
                                   .text("ACN", 11, &R::ACN)
                                   .text("ABN", 11, &R::ABN)
                                   .text("ADD1", 30, &R::ADD1)
                                   .text("ADD2", 30, &R::ADD2)
                                   .text("ADD3", 30, &R::ADD3)
                                   .text("PH_DESC_1", 10, &R::PH_DESC_1)
                                   .text("ACODE_1", 4, &R::ACODE_1)
                                   .text("PHONE_1", 10, &R::PHONE_1)
                                   .text("PH_DESC_2", 10, &R::PH_DESC_2)
                                   .text("ACODE_2", 4, &R::ACODE_2)
                                   .text("PHONE_2", 10, &R::PHONE_2)
                                   .text("PH_DESC_3", 10, &R::PH_DESC_3)
                                   .text("ACODE_3", 4, &R::ACODE_3)
                                   .text("PHONE_3", 10, &R::PHONE_3)
                                   .text("UNUSED", 10, &R::UNUSED)
                                   .longInt("DOC_NO", &R::DOC_NO)
                                   .decimal("VERSION", 7, 3, &R::VERSION)
                                   .text("BEEP", 8, &R::BEEP)
                                   .longInt("LINKED_ID", &R::LINKED_ID)
                                   .text("DLR_NAME", 35, &R::DLR_NAME)
                                   .text("DLR_PWORD", 10, &R::DLR_PWORD)
                                   .text("DLR_CONTACT", 35, &R::DLR_CONTACT)
                                   .text("DLR_ADD1", 35, &R::DLR_ADD1)
                                   .text("DLR_ADD2", 35, &R::DLR_ADD2)
                                   .text("DLR_ACODE_1", 4, &R::DLR_ACODE_1)
                                   .text("DLR_ACODE_2", 4, &R::DLR_ACODE_2)
                                   .text("DLR_ACODE_3", 4, &R::DLR_ACODE_3)
                                   .text("DLR_ACODE_4", 4, &R::DLR_ACODE_4)
                                   .text("DLR_PHONE_1", 9, &R::DLR_PHONE_1)
                                   .text("DLR_PHONE_2", 9, &R::DLR_PHONE_2)
                                   .text("DLR_PHONE_3", 9, &R::DLR_PHONE_3)
                                   .text("DLR_PHONE_4", 9, &R::DLR_PHONE_4)
                                   .text("DLR_PHDESC1", 10, &R::DLR_PHDESC1)
                                   .text("DLR_PHDESC2", 10, &R::DLR_PHDESC2)
                                   .text("DADD1", 30, &R::DADD1)
                                   .text("DADD2", 25, &R::DADD2)
                                   .text("DADD3", 20, &R::DADD3)
                                   .text("DSTATE", 4, &R::DSTATE)
                                   .longInt("DPCODE", &R::DPCODE)
                                   .text("DCONTACT", 20, &R::DCONTACT)
                                   .text("MAPREF", 15, &R::MAPREF)
                                   .text("DACODE_1", 4, &R::DACODE_1)
                                   .text("DACODE_2", 4, &R::DACODE_2)
                                   .text("DACODE_3", 4, &R::DACODE_3)
                                   .text("DPHONE_1", 9, &R::DPHONE_1)
                                   .text("DPHONE_2", 9, &R::DPHONE_2)
                                   .text("DPHONE_3", 9, &R::DPHONE_3)
                                   .text("CARRIER", 15, &R::CARRIER)
                                   .text("CARRIERCONTRACT", 15, &R::CARRIERCONTRACT)
                                   .text("DEFDELIVERYMETHOD", 10, &R::DEFDELIVERYMETHOD)
                                   .decimal("MAXWEIGHT", 5, 2, &R::MAXWEIGHT)
                                   .text("TAXCERT", 10, &R::TAXCERT);
    return layout;
}

std::optional<CtlRecord> readControlRecord() {
    TableContext context;
    OpenedTable<CtlRecord> ctl(context, systemTableName("CTL_FILE"), ctlLayout());
    // next() after setKey(-1) gives the record taken as the control record; any further records
    // are not read.
    ctl.setKey(-1);
    // An empty table and a failed read both give nullopt, so callers cannot tell them apart.
    if (!ctl.next()) return std::nullopt;
    return ctl.record;
}

namespace {
// The lookup is a function-local static, so it is constructed on first use however the static
// objects of different files are initialized.
std::function<std::string()>& nameLookup() {
    static std::function<std::string()> lookup;
    return lookup;
}
} // namespace

std::string linkedProgramName() {
    // With no lookup installed, the empty std::function is not called, which would throw
    // bad_function_call; an empty name is returned instead.
    return nameLookup() ? nameLookup()() : std::string();
}

void setLinkedProgramNameLookup(std::function<std::string()> lookup) {
    // Replaces any earlier lookup. Passing an empty function makes linkedProgramName return an
    // empty string again.
    nameLookup() = std::move(lookup);
}

} // namespace core
