/*
 * Statement construction, typed column reads and identifier quoting for the store's engines.
 */
#include "store/connection.h"

namespace store::detail {

Statement::Statement(Connection* connection, const std::string& sql) {
    m_engine = connection->prepare(sql, m_prepareRc);
}

// Text and Memo read as text, Real as a double, and any other field type as an integer.
Value Statement::column(int index, FieldType type) const {
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        return m_engine->columnText(index);
    case FieldType::Real:
        return m_engine->columnReal(index);
    default:
        return m_engine->columnInt(index);
    }
}

std::string quoted(const std::string& identifier) {
    return "\"" + identifier + "\"";
}

} // namespace store::detail
