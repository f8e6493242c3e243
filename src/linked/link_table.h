#pragma once

#include "pricefile/open_table.h"
#include "pricefile/system_file_upgrade.h"
#include "store/record_layout.h"

#include <cstdint>
#include <string>

namespace linked {

// One definition of a linked program (LNK-FILE.TPS). DATAPATH and STOCKNAME are
// texts of at most 100 and 20 characters.
struct LnkRecord {
    std::int32_t ID = 0;
    std::string PROG_NAME, PROG_DESC, DATAPATH, STOCKNAME;
    std::int32_t OWRITE_DESC = 0, OWRITE_COST = 0, OWRITE_GRP = 0, OWRITE_SUBGRP = 0,
                 OWRITE_PREFSUPP = 0;
    std::int32_t OWRITE_SPARE1 = 0;
    std::int32_t OWRITE_SELL1 = 0, OWRITE_SELL2 = 0, OWRITE_SELL3 = 0, OWRITE_SELL4 = 0,
                 OWRITE_SELL5 = 0;
    std::int32_t OWRITE_SELL6 = 0;

    bool operator==(const LnkRecord&) const = default;
};

const store::Layout<LnkRecord>& lnkLayout();

// The 164-byte layout of the earlier version: only three overwrite flags.
const store::TableSpec& earlierLnkSpec();
// LNK-FILE.TPS as the system-file upgrade rewrites it.
core::SystemFileConversion linkFileConversion();

// The identifier of the "NOT LINKED" definition; CTL:LINKED_ID at or below it means no link.
inline constexpr std::int32_t kNotLinkedId = 100;

// At start: adds the standard definitions 100-104 that are missing (existing ones
// are left as edited) and removes the retired "Mango" definitions from 104 on.
void ensureLinkRecords(core::TableContext& context);

// Makes the linked program's name known to the windows of the catalogue core.
void installLinkedProgramLookup();

} // namespace linked
