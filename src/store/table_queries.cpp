/*
 * Builds the SQL text of every table operation from a TableSpec, and leaves the engine-specific
 * pieces to the Connection: key expressions, the hold suffix, the conflict target, the difference
 * test and the new-position expression. A key scan turns each key part into a Component whose
 * direction already includes the scan direction. These Components feed both the WHERE that resumes
 * from an anchor and the ORDER BY, and the position column breaks ties in both. Parameters are
 * numbered explicitly, with field i binding as ?(i+1), so callers can bind by field index
 * whichever statement they hold.
 */
#include "store/table_queries.h"

#include "store/schema_sql.h"

namespace store::detail {
namespace {

// One term of a key scan: the column as the key compares it, the SQL sort direction, and the field
// name. The field name is left empty for the position column.
struct Component {
    std::string column;
    bool ascending; // in the direction of the scan
    std::string field;
};

// With keyIndex -1 the result is empty, so the scan falls back to position order alone. A
// descending part read backward sorts ascending (true != false), and so does an ascending part
// read forward.
std::vector<Component> components(Connection& db, const TableSpec& spec, int keyIndex,
                                  bool forward) {
    std::vector<Component> result;
    if (keyIndex >= 0)
        for (const auto& part : spec.keys[static_cast<std::size_t>(keyIndex)].parts)
            result.push_back({db.keyExpression(spec, part.field, quoted(part.field)),
                              part.descending != forward, part.field});
    return result;
}

// Numbered SQLite parameters let the same value be referenced at a fixed number in any statement;
// 3 gives "?3".
std::string param(std::size_t number) {
    return "?" + std::to_string(number);
}

// The parameter compared with a key's component, as the key compares it.
std::string keyParam(Connection& db, const TableSpec& spec, const Component& part,
                     std::size_t number) {
    // The parameter is wrapped in the same key expression as the column, so a case-blind key
    // compares both sides alike. The position component has no field and is compared raw.
    return part.field.empty() ? param(number) : db.keyExpression(spec, part.field, param(number));
}

// Records after (strict) or from (not strict) the anchor, in scan order. A row
// value comparison lets SQLite walk the index; mixed directions need the expansion.
std::string anchorCondition(Connection& db, const TableSpec& spec,
                            const std::vector<Component>& parts, bool forward, Anchor anchor) {
    // Only AfterRecord adds the position as a final component. AtValue starts at the first record
    // whose key reaches the values, whatever its position.
    const bool strict = anchor == Anchor::AfterRecord;
    std::vector<Component> all = parts;
    if (strict) all.push_back({kPositionColumn, forward, {}});
    // "1" is always true: with no key and no position (record order, AtValue) every record
    // qualifies.
    if (all.empty()) return "1";
    bool uniform = true;
    for (const auto& part : all)
        uniform = uniform && part.ascending == all.front().ascending;
    // Key values take ?1..?n and the position ?(n+1), whatever the number of components.
    const std::size_t positionParam = parts.size() + 1;
    auto number = [&](std::size_t i) { return i < parts.size() ? i + 1 : positionParam; };
    // With every direction alike, one row value comparison suffices. For example, an ascending key
    // on A and B scanned forward after a record gives (A, B, pos) > (?1, ?2, ?3).
    if (uniform) {
        std::string left, right;
        for (std::size_t i = 0; i < all.size(); ++i) {
            left += (i ? ", " : "") + all[i].column;
            right += (i ? ", " : "") + keyParam(db, spec, all[i], number(i));
        }
        const std::string op =
            all.front().ascending ? (strict ? ">" : ">=") : (strict ? "<" : "<=");
        return "(" + left + ") " + op + " (" + right + ")";
    }
    // Mixed directions are expanded lexicographically by hand: term i requires every earlier
    // component to be equal and component i to be strictly past. With A ascending and B
    // descending, not strict, this gives (A > ?1) OR (A = ?1 AND B <= ?2).
    std::string condition;
    for (std::size_t i = 0; i < all.size(); ++i) {
        std::string term;
        for (std::size_t j = 0; j < i; ++j)
            term += all[j].column + " = " + keyParam(db, spec, all[j], number(j)) + " AND ";
        const bool last = i + 1 == all.size();
        std::string op = all[i].ascending ? ">" : "<";
        // Only the last term may include equality, since ties on earlier components are carried
        // into the later terms.
        if (last && !strict) op += "=";
        term += all[i].column + " " + op + " " + keyParam(db, spec, all[i], number(i));
        condition += (condition.empty() ? "(" : " OR (") + term + ")";
    }
    return "(" + condition + ")";
}

std::string selectList(const TableSpec& spec, const std::vector<bool>& readFields = {}) {
    // Without flags every field is selected. With flags, there must be one per field, indexed by
    // field number.
    if (readFields.empty())
        return "SELECT " + fieldList(spec) + ", _pos, _rev FROM " + quoted(spec.name);
    std::string columns;
    for (std::size_t i = 0; i < spec.fields.size(); ++i)
        columns += (readFields[i] ? quoted(spec.fields[i].name) : std::string("NULL")) + ", ";
    return "SELECT " + columns + "_pos, _rev FROM " + quoted(spec.name);
}

} // namespace

std::string fetchSql(Connection& db, const TableSpec& spec, int keyIndex, bool forward,
                     Anchor anchor, const std::vector<bool>& readFields) {
    const auto parts = components(db, spec, keyIndex, forward);
    std::string order;
    for (const auto& part : parts)
        order += part.column + (part.ascending ? "" : " DESC") + ", ";
    // The position comes last, in scan direction, so records with equal keys keep a stable order
    // and an AfterRecord anchor can resume between them.
    order += std::string("_pos") + (forward ? "" : " DESC");
    const std::string where = anchor == Anchor::Start
                                  ? ""
                                  : " WHERE " + anchorCondition(db, spec, parts, forward, anchor);
    // The page size is ?(n+2) even when the anchor binds no position, so its number depends only
    // on the key.
    return selectList(spec, readFields) + where + " ORDER BY " + order + " LIMIT " +
           param(parts.size() + 2);
}

std::string getByKeySql(Connection& db, const TableSpec& spec, int keyIndex) {
    const auto parts = components(db, spec, keyIndex, true);
    std::string where, order;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        where += (i ? " AND " : "") + parts[i].column + " = " + keyParam(db, spec, parts[i], i + 1);
        order += parts[i].column + (parts[i].ascending ? "" : " DESC") + ", ";
    }
    // A non-unique key may match several records; ordering by key, then position, and taking one
    // row returns the first of them in key order.
    return selectList(spec) + " WHERE " + where + " ORDER BY " + order + "_pos LIMIT 1";
}

std::string getByPositionSql(const TableSpec& spec) {
    return selectList(spec) + " WHERE _pos = ?1";
}

std::string holdByPositionSql(Connection& db, const TableSpec& spec) {
    // The connection's hold suffix is appended to the plain read by position ?1.
    return getByPositionSql(spec) + db.holdSuffix();
}

// Uses the same column expressions as components, but with only the declared directions, as for a
// forward scan. keyIndex -1 leaves the position alone.
std::string keyOrder(Connection& db, const TableSpec& spec, int keyIndex) {
    std::string order;
    if (keyIndex >= 0)
        for (const auto& part : spec.keys[static_cast<std::size_t>(keyIndex)].parts)
            order += db.keyExpression(spec, part.field, quoted(part.field)) +
                     (part.descending ? " DESC, " : ", ");
    return order + "_pos";
}

namespace {

// What an insert or upsert returns: the record's position and revision (0 when it
// was added, above 0 when an existing record was updated).
constexpr const char* kReturning = " RETURNING _pos, _rev";

// A clustered table may have no row id to hand out: a new record then takes the
// position the engine gives.
std::string insertValuesSql(Connection& db, const TableSpec& spec) {
    // The values are ?1..?n in field order, the same numbering the record binders use.
    std::string values;
    for (std::size_t i = 0; i < spec.fields.size(); ++i)
        values += (i ? ", " : "") + param(i + 1);
    std::string columns = fieldList(spec);
    // The position column is written only when the table is clustered and the connection gives an
    // expression for it; otherwise _pos is left to the engine.
    if (const std::string position = db.newPositionSql(spec);
        !spec.clusterKey.empty() && !position.empty()) {
        columns += ", _pos";
        values += ", " + position;
    }
    return "INSERT INTO " + quoted(spec.name) + " (" + columns + ") VALUES (" + values + ")";
}

} // namespace

std::string insertSql(Connection& db, const TableSpec& spec) {
    return insertValuesSql(db, spec) + kReturning;
}

// Whether a value changed is asked of its exact text: a column that a case-blind key uses
// may compare without case, and a change of case alone would not be written.
std::string upsertSql(Connection& db, const TableSpec& spec, int keyIndex,
                      const std::vector<std::size_t>& plain) {
    const std::string conflict =
        insertValuesSql(db, spec) + " ON CONFLICT (" + db.conflictTarget(spec, keyIndex) + ")";
    // With nothing to update, a conflict leaves the record untouched and RETURNING yields no row,
    // so a returned row means the record was added.
    if (plain.empty()) return conflict + " DO NOTHING" + kReturning;
    // The stored record's columns are named with the table's name: the proposed one's
    // (excluded) have the same names.
    const std::string table = quoted(spec.name) + ".";
    std::string sets, differs;
    for (const std::size_t i : plain) {
        const std::string column = quoted(spec.fields[i].name);
        // excluded holds the proposed record's values, so each plain field takes the value that
        // was bound for it.
        sets += column + " = excluded." + column + ", ";
        differs +=
            (differs.empty() ? "" : " OR ") + db.differs(table + column, "excluded." + column);
    }
    // The WHERE lets the update, and the revision bump with it, happen only when some written
    // field differs; otherwise no row is returned.
    return conflict + " DO UPDATE SET " + sets + "_rev = " + table + "_rev + 1 WHERE " + differs +
           kReturning;
}

std::string differencesSql(Connection& db, const TableSpec& spec, int keyIndex,
                           const std::vector<std::size_t>& fields) {
    std::string differs, match;
    // Each listed field yields one column, in list order. Its parameter is numbered by field
    // index, so field 4 compares with ?5.
    for (const std::size_t i : fields)
        differs +=
            (differs.empty() ? "" : ", ") + db.differs(quoted(spec.fields[i].name), param(i + 1));
    // keyIndex must be a valid index. The record is located with the key expression on both sides,
    // so the key fields' own parameters must be bound too.
    for (const auto& part : spec.keys[static_cast<std::size_t>(keyIndex)].parts)
        match += (match.empty() ? "" : " AND ") +
                 db.keyExpression(spec, part.field, quoted(part.field)) + " = " +
                 db.keyExpression(spec, part.field,
                                  param(static_cast<std::size_t>(spec.fieldIndex(part.field)) + 1));
    return "SELECT " + differs + " FROM " + quoted(spec.name) + " WHERE " + match;
}

std::string updateSql(const TableSpec& spec, bool watched) {
    std::string sets;
    for (std::size_t i = 0; i < spec.fields.size(); ++i)
        sets += quoted(spec.fields[i].name) + " = " + param(i + 1) + ", ";
    const std::size_t n = spec.fields.size();
    // RETURNING yields a row only when the position (and, when watched, the revision) matched, so
    // an empty result means the record is gone or has changed.
    return "UPDATE " + quoted(spec.name) + " SET " + sets +
           "_rev = _rev + 1 WHERE _pos = " + param(n + 1) +
           (watched ? " AND _rev = " + param(n + 2) : "") + " RETURNING _rev";
}

std::string deleteSql(const TableSpec& spec, bool watched) {
    // DELETE returns nothing, so the caller reads the connection's change count to tell whether a
    // record matched.
    return "DELETE FROM " + quoted(spec.name) + " WHERE _pos = ?1" +
           (watched ? " AND _rev = ?2" : "");
}

} // namespace store::detail
