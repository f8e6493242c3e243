#pragma once

#include "documents/document_tables.h"

#include <optional>
#include <string>

namespace documents {

// The unit price the user chose for a parts line. Only a price typed since the part
// code last changed counts (or, on a line opened for change, the price it was stored
// with while its code stays): a price belongs to the part it was typed for, so a new
// code drops it and the new part's own price is taken.
class TypedUnit {
public:
    // A new line: nothing chosen yet.
    TypedUnit() = default;
    // A stored line opened for change: its unit counts while its code stays.
    static TypedUnit ofStoredLine(const LineRecord& line);

    // The code now in the line; a code other than the one the price was chosen for
    // drops the price.
    void codeIs(const std::string& code);
    // The user typed `unit` into the unit field (for the code last given).
    void typed(double unit);
    // The chosen price, when there is one.
    std::optional<double> value() const { return m_unit; }

private:
    std::string m_code;
    std::optional<double> m_unit;
};

} // namespace documents
