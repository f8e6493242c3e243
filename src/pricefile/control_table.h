#pragma once

#include "runtime/decimal.h"
#include "store/record_layout.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace core {

// The system control record: business details, options and delivery defaults.
// One record, read as the first record of CTL-FILE.TPS. Members of groups and
// repeated fields are fields of their own (DLR_ACODE_1 .. DLR_ACODE_4).
struct CtlRecord {
    std::string OPTIONS, NAME, DESC, ACN, ABN, ADD1, ADD2, ADD3;
    std::string PH_DESC_1, ACODE_1, PHONE_1, PH_DESC_2, ACODE_2, PHONE_2, PH_DESC_3, ACODE_3,
        PHONE_3;
    std::string UNUSED;
    std::int32_t DOC_NO = 0;
    runtime::Decimal VERSION;
    std::string BEEP;
    std::int32_t LINKED_ID = 0;
    std::string DLR_NAME, DLR_PWORD, DLR_CONTACT, DLR_ADD1, DLR_ADD2;
    std::string DLR_ACODE_1, DLR_ACODE_2, DLR_ACODE_3, DLR_ACODE_4;
    std::string DLR_PHONE_1, DLR_PHONE_2, DLR_PHONE_3, DLR_PHONE_4;
    std::string DLR_PHDESC1, DLR_PHDESC2;
    std::string DADD1, DADD2, DADD3, DSTATE;
    std::int32_t DPCODE = 0;
    std::string DCONTACT, MAPREF;
    std::string DACODE_1, DACODE_2, DACODE_3, DPHONE_1, DPHONE_2, DPHONE_3;
    std::string CARRIER, CARRIERCONTRACT, DEFDELIVERYMETHOD;
    runtime::Decimal MAXWEIGHT;
    std::string TAXCERT;

    bool operator==(const CtlRecord&) const = default;
};

const store::Layout<CtlRecord>& ctlLayout();

// The control record as stored now, read through its own context; nullopt when
// it cannot be read.
std::optional<CtlRecord> readControlRecord();

// A linked dealer-management program is in use (a link above "not linked").
inline bool linkedProgramInUse(const CtlRecord& ctl) {
    return ctl.LINKED_ID > 100;
}

// The name of the linked program in use ("KORVO", "Torquely"; empty when none).
// The linked-program library installs the lookup at program start, since the
// link definitions are its tables.
std::string linkedProgramName();
void setLinkedProgramNameLookup(std::function<std::string()> lookup);

} // namespace core
