#pragma once

#include "runtime/decimal.h"
#include "store/table.h"
#include "store/table_spec.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace store {

enum KeyKind : unsigned { Duplicates = 0, Unique = 1, NoCase = 2 };

// The one declaration of a table: its fields bound to the members of the record
// struct `T`, in layout order, and its keys. The schema and the binding both come
// from it. Key parts name fields; a leading '-' makes a part descending.
template <class T> class Layout {
public:
    using Member =
        std::variant<std::string T::*, double T::*, std::int32_t T::*, runtime::Decimal T::*>;

    Layout(std::string name, std::string prefix) {
        m_spec.name = std::move(name), m_spec.prefix = std::move(prefix);
    }

    Layout& text(std::string name, int width, std::string T::*member) {
        return add({std::move(name), FieldType::Text, width, 0}, member);
    }
    Layout& memo(std::string name, int width, std::string T::*member) {
        return add({std::move(name), FieldType::Memo, width, 0}, member);
    }
    Layout& real(std::string name, double T::*member) {
        return add({std::move(name), FieldType::Real, 8, 0}, member);
    }
    Layout& longInt(std::string name, std::int32_t T::*member) {
        return add({std::move(name), FieldType::Long, 4, 0}, member);
    }
    Layout& shortInt(std::string name, std::int32_t T::*member) {
        return add({std::move(name), FieldType::Short, 2, 0}, member);
    }
    Layout& byte(std::string name, std::int32_t T::*member) {
        return add({std::move(name), FieldType::Byte, 1, 0}, member);
    }
    Layout& date(std::string name, std::int32_t T::*member) {
        return add({std::move(name), FieldType::Date, 4, 0}, member);
    }
    Layout& decimal(std::string name, int digits, int places, runtime::Decimal T::*member) {
        return add({std::move(name), FieldType::Decimal, digits, places}, member);
    }
    Layout& key(std::string name, std::initializer_list<const char*> parts,
                unsigned kind = Duplicates, std::string label = {}) {
        KeySpec key{
            std::move(name), {}, (kind & Unique) != 0, (kind & NoCase) != 0, std::move(label)};
        for (std::string part : parts) {
            const bool descending = !part.empty() && part.front() == '-';
            key.parts.push_back({descending ? part.substr(1) : part, descending});
        }
        m_spec.keys.push_back(std::move(key));
        return *this;
    }

    // Stores the records in the order of `keyName`, a unique key of one field.
    Layout& clusteredBy(std::string keyName) {
        m_spec.clusterKey = std::move(keyName);
        return *this;
    }

    const TableSpec& spec() const { return m_spec; }

    void toRow(const T& record, Row& row) const {
        row.resize(m_members.size());
        for (std::size_t i = 0; i < m_members.size(); ++i)
            row[i] = valueOf(record, i);
    }
    void fromRow(const Row& row, T& record) const {
        for (std::size_t i = 0; i < m_members.size(); ++i)
            assign(row[i], record, i);
    }
    // As fromRow, taking the texts over from `row` instead of copying them.
    void moveFromRow(Row& row, T& record) const {
        for (std::size_t i = 0; i < m_members.size(); ++i) {
            if (auto* text = std::get_if<std::string T::*>(&m_members[i]))
                record.*(*text) = std::move(std::get<std::string>(row[i]));
            else
                assign(row[i], record, i);
        }
    }

private:
    Layout& add(FieldSpec field, Member member) {
        m_spec.fields.push_back(std::move(field));
        m_members.push_back(member);
        return *this;
    }
    Value valueOf(const T& record, std::size_t i) const {
        const Member& member = m_members[i];
        if (auto* text = std::get_if<std::string T::*>(&member)) return record.*(*text);
        if (auto* real = std::get_if<double T::*>(&member)) return record.*(*real);
        if (auto* integer = std::get_if<std::int32_t T::*>(&member))
            return std::int64_t{record.*(*integer)};
        return (record.*std::get<runtime::Decimal T::*>(member)).toScaled(m_spec.fields[i].places);
    }
    void assign(const Value& value, T& record, std::size_t i) const {
        const Member& member = m_members[i];
        if (auto* text = std::get_if<std::string T::*>(&member)) {
            record.*(*text) = std::get<std::string>(value);
        } else if (auto* real = std::get_if<double T::*>(&member)) {
            record.*(*real) = std::get<double>(value);
        } else if (auto* integer = std::get_if<std::int32_t T::*>(&member)) {
            record.*(*integer) = static_cast<std::int32_t>(std::get<std::int64_t>(value));
        } else {
            record.*std::get<runtime::Decimal T::*>(member) = runtime::Decimal::fromScaled(
                std::get<std::int64_t>(value), m_spec.fields[i].places);
        }
    }

    TableSpec m_spec;
    std::vector<Member> m_members;
};

// A table handle whose buffer is the record struct `T` (code reads CAT.CODE).
// Every operation of Table, with the struct copied in before writes and key
// lookups and out after reads.
template <class T> class RecordTable {
public:
    RecordTable(std::shared_ptr<DataFile> file, const Layout<T>& layout)
        : m_layout(layout), m_table(std::move(file), layout.spec()) {}

    T record{};
    Table& table() { return m_table; }
    const Layout<T>& layout() const { return m_layout; }
    const TableSpec& spec() const { return m_layout.spec(); }
    int key(const std::string& name) const { return spec().keyIndex(name); }

    void clear() {
        record = T{};
        m_table.clear();
    }
    void setKey(int keyIndex) { m_table.setKey(keyIndex); }
    void setKeyAt(int keyIndex) {
        pushRecord();
        m_table.setKeyAt(keyIndex);
    }
    void setKeyAtCurrent(int keyIndex) {
        pushRecord();
        m_table.setKeyAtCurrent(keyIndex);
    }
    Status next() { return pulled(m_table.next()); }
    Status previous() { return pulled(m_table.previous()); }
    Status get(int keyIndex) {
        pushRecord();
        return pulled(m_table.get(keyIndex));
    }
    Status reget(Position position) { return pulled(m_table.reget(position)); }
    Position position() const { return m_table.position(); }
    std::int64_t records() { return m_table.records(); }
    Status add() {
        pushRecord();
        return pulled(m_table.add());
    }
    Status put() {
        pushRecord();
        return pulled(m_table.put());
    }
    // The buffer is not re-read: after an update it holds what was written.
    Status addOrUpdate(int keyIndex, const std::vector<std::size_t>& fields, bool& added) {
        pushRecord();
        return m_table.addOrUpdate(keyIndex, fields, added);
    }
    Status erase() { return m_table.erase(); }
    void watch() { m_table.watch(); }
    Status hold(int waitMs = kDefaultWaitMs) { return pulled(m_table.hold(waitMs)); }
    void release() { m_table.release(); }
    Status append() {
        pushRecord();
        return m_table.append();
    }

    // Copies the struct into the table's row buffer, and back after a read the
    // caller made through table().
    void pushRecord() { m_layout.toRow(record, m_table.record()); }
    void pullRecord() { m_layout.fromRow(m_table.record(), record); }

private:
    // After a read the table's row buffer is not needed again before the next
    // push, so its texts move into the struct.
    Status pulled(Status status) {
        if (status) m_layout.moveFromRow(m_table.record(), record);
        return status;
    }

    const Layout<T>& m_layout;
    Table m_table;
};

} // namespace store
