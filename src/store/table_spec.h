#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace store {

enum class FieldType { Text, Real, Long, Short, Byte, Decimal, Date, Memo };

// One field of a record layout. Text fields hold up to `width` characters;
// DECIMAL fields have `width` digits with `places` decimals; memos up to `width` characters.
struct FieldSpec {
    std::string name;
    FieldType type = FieldType::Text;
    int width = 0;
    int places = 0;
};

struct KeyPart {
    std::string field;
    bool descending = false;
};

struct KeySpec {
    std::string name; // without prefix, such as "K_CODE"
    std::vector<KeyPart> parts;
    bool unique = false;
    bool caseInsensitive = false;
    // How messages name the key ("DIS:K_code"); prefix + ":" + name when empty.
    std::string label;
};

// A table declared once, as data: the schema, the binding and the layout check
// all come from this.
struct TableSpec {
    std::string name;   // "CAT_FILE"
    std::string prefix; // "CAT"
    std::vector<FieldSpec> fields;
    std::vector<KeySpec> keys;
    // A unique key of one field by which the records are stored (empty: in order of
    // position). Writes that walk this key in order then touch each page about once;
    // the key needs no index of its own.
    std::string clusterKey;

    int fieldIndex(const std::string& fieldName) const; // -1 when absent
    int keyIndex(const std::string& keyName) const;     // -1 when absent
    // The key's name as messages show it: its label, else "CAT:K_CODE".
    std::string qualifiedKeyName(int keyIndex) const;
    bool isClusterKey(const KeySpec& key) const { return key.name == clusterKey; }
    // A canonical text of the declaration, stored in the file to detect layout changes.
    std::string signature() const;
    // Bytes of one fixed-width record in the original layout (memos not counted):
    // text its width, REAL 8, LONG and dates 4, SHORT 2, BYTE 1, DECIMAL(d,p) d/2+1.
    int recordSize() const;
};

// A field value in its stored form: INTEGER (LONG, SHORT, BYTE, dates, and DECIMAL
// scaled by 10^places), REAL, or TEXT (strings and memos).
using Value = std::variant<std::int64_t, double, std::string>;
using Row = std::vector<Value>;

// A row of the declaration's defaults: blank texts, zero numbers.
Row blankRow(const TableSpec& spec);
// Brings a value to its stored form: text right-trimmed and cut to width, integers
// wrapped to their type's range.
Value normalised(const FieldSpec& field, Value value);

} // namespace store
