/*
 * Holds a part code with the unit price typed for it; naming a different code clears the unit, and
 * naming the same code keeps it.
 */
#include "documents/typed_unit.h"

namespace documents {

TypedUnit TypedUnit::ofStoredLine(const LineRecord& line) {
    TypedUnit chosen;
    chosen.m_code = line.CODE;
    chosen.m_unit = line.UNIT;
    return chosen;
}

void TypedUnit::codeIs(const std::string& code) {
    if (code == m_code) return;
    m_code = code;
    m_unit.reset();
}

void TypedUnit::typed(double unit) {
    m_unit = unit;
}

} // namespace documents
