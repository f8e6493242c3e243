#pragma once

#include "documents/document_tables.h"
#include "pricefile/open_table.h"
#include "store/record_layout.h"

#include <optional>
#include <string>

namespace documents {

// A supplier that takes orders as files (EDI-FILE.TPS): where the order file goes,
// its name, its format ("OPEA", "STIHL", "BOSCH") and the characters ending each record.
struct EdiRecord {
    std::string ID, PATH, NAME, DOT, EXTN, ORDERFORMAT, TERMINATOR;

    bool operator==(const EdiRecord&) const = default;
};
const store::Layout<EdiRecord>& ediLayout();

inline constexpr const char* kStihlFormat = "STIHL";

// The settings a new EDI supplier starts with, from its name: Bombardier's own
// folder, name and CR LF terminator, else a folder and name from the first four
// characters of the name; extension "SND". `base` stands for the drive the original
// took them from (the user's home folder here). Set fields are kept.
void applyEdiDefaults(EdiRecord& edi, const std::string& supplierName, const std::string& base);

// The terminator as the form shows it ("13 10") and back.
std::string terminatorCodes(const std::string& terminator);
std::string terminatorFromCodes(const std::string& codes);

// Where an order of supplier `supplierId` is sent: the EDI record with its path
// ending in "/" and the order file's full name; nullopt when the supplier has no EDI
// record or no path, or when EDI_FILE could not be read (`error` says why then).
struct EdiTarget {
    EdiRecord edi;
    std::string orderFile;
};
std::optional<EdiTarget> ediTargetFor(core::TableContext& context, const std::string& supplierId,
                                      store::Status& error);

} // namespace documents
