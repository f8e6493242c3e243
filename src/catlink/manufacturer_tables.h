#pragma once

#include "pricefile/open_table.h"
#include "store/record_layout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace catlink {

// A price file's path as the manufacturer link keeps it: a whole path, never cut.
inline constexpr int kPriceFilePathWidth = 255;

// A PartSmart manufacturer code tied to the price file of its parts and to the
// supplier they are ordered from (OEM_FILE in OEM-FILE.TPS).
struct OemRecord {
    std::int32_t ID = 0;
    std::string CODE;    // as PartSmart publishes it; requests match its first 4 characters
    std::string SUPPID;  // a NAM:ID as text, or a KORVO creditor code when linked to KORVO
    std::string NAME;    // the supplier's name
    std::string DB_NAME; // the price file's full path (up to kPriceFilePathWidth)

    bool operator==(const OemRecord&) const = default;
};

// A PartSmart manufacturer (PSM_FILE in OEM-FILE.TPS).
struct PsmRecord {
    std::string CODE, NAME;

    bool operator==(const PsmRecord&) const = default;
};

const store::Layout<OemRecord>& oemLayout();
const store::Layout<PsmRecord>& psmLayout();
std::vector<const store::TableSpec*> manufacturerTableSpecs();

// A start-up step: an OEM_FILE of the earlier layout, whose price-file paths were cut
// at 55 characters, is rewritten in the current one, every row kept.
void upgradeManufacturerLinks(core::TableContext& context);

} // namespace catlink
