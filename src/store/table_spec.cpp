/*
 * Implements TableSpec's name lookups and descriptions, and the conversion of field values to
 * their stored form. Lookups are linear scans by name. signature and recordSize walk fields and
 * keys in declaration order, so reordering either changes their result. blankRow and normalised
 * produce, for each FieldType, the Value alternative it is stored as.
 */
#include "store/table_spec.h"

#include "runtime/text_encoding.h"

namespace store {

int TableSpec::fieldIndex(const std::string& fieldName) const {
    // With duplicate names, the first match wins.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == fieldName) return static_cast<int>(i);
    return -1;
}

int TableSpec::keyIndex(const std::string& keyName) const {
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].name == keyName) return static_cast<int>(i);
    return -1;
}

std::string TableSpec::qualifiedKeyName(int keyIndex) const {
    // keyIndex is not checked; it must be a valid index, not the -1 the lookups return.
    const KeySpec& key = keys[static_cast<std::size_t>(keyIndex)];
    return key.label.empty() ? prefix + ":" + key.name : key.label;
}

std::string TableSpec::signature() const {
    std::string text = name;
    for (const auto& field : fields)
        text += "|" + field.name + ":" + std::to_string(static_cast<int>(field.type)) + ":" +
                std::to_string(field.width) + "." + std::to_string(field.places);
    for (const auto& key : keys) {
        // A unique key K_CODE on CODE descending gives "|K_CODE!(-CODE)".
        text += "|" + key.name + (key.unique ? "!" : "") + (key.caseInsensitive ? "~" : "") + "(";
        for (const auto& part : key.parts)
            text += (part.descending ? "-" : "+") + part.field;
        text += ")";
    }
    if (!clusterKey.empty()) text += "|clustered:" + clusterKey;
    return text;
}

int TableSpec::recordSize() const {
    int size = 0;
    for (const auto& field : fields) {
        switch (field.type) {
        case FieldType::Text:
            size += field.width;
            break;
        case FieldType::Real:
            size += 8;
            break;
        case FieldType::Long:
        case FieldType::Date:
            size += 4;
            break;
        case FieldType::Short:
            size += 2;
            break;
        case FieldType::Byte:
            size += 1;
            break;
        case FieldType::Decimal:
            // Width 7 gives 7/2+1 = 4 bytes, and width 6 also gives 4.
            size += field.width / 2 + 1;
            break;
        case FieldType::Memo:
            // Memos add no bytes.
            break;
        }
    }
    return size;
}

Row blankRow(const TableSpec& spec) {
    Row row;
    row.reserve(spec.fields.size());
    for (const auto& field : spec.fields) {
        switch (field.type) {
        case FieldType::Text:
        case FieldType::Memo:
            row.emplace_back(std::string());
            break;
        case FieldType::Real:
            row.emplace_back(0.0);
            break;
        // Long, Short, Byte, Decimal and Date all store an integer zero.
        default:
            row.emplace_back(std::int64_t{0});
            break;
        }
    }
    return row;
}

Value normalised(const FieldSpec& field, Value value) {
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo:
        if (auto* text = std::get_if<std::string>(&value))
            return runtime::fitText(*text, static_cast<std::size_t>(field.width));
        // A non-string value in a text or memo field becomes an empty string.
        return std::string();
    case FieldType::Real:
        if (auto* integer = std::get_if<std::int64_t>(&value)) return static_cast<double>(*integer);
        // A string in a REAL field becomes 0.0.
        return std::holds_alternative<double>(value) ? value : Value(0.0);
    default:
        break;
    }
    std::int64_t integer = 0;
    if (auto* number = std::get_if<std::int64_t>(&value))
        integer = *number;
    else if (auto* real = std::get_if<double>(&value))
        integer = static_cast<std::int64_t>(*real);
    switch (field.type) {
    case FieldType::Short:
        // Only the low 16 bits are kept: 40000 becomes -25536.
        return std::int64_t{static_cast<std::int16_t>(integer)};
    case FieldType::Byte:
        // 300 becomes 44 and -1 becomes 255.
        return std::int64_t{static_cast<std::uint8_t>(integer)};
    case FieldType::Long:
    case FieldType::Date:
        return std::int64_t{static_cast<std::int32_t>(integer)};
    default:
        // A DECIMAL's scaled integer is kept as it is; its width sets no limit here.
        return integer;
    }
}

} // namespace store
