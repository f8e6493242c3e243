/*
 * Turns one table declaration into SQLite statements: a CREATE TABLE with the hidden position and
 * revision columns, the triggers that keep those two columns current, the key indexes, and the
 * names every engine uses for these parts. A clustered table stores its rows by the one field of
 * its cluster key (WITHOUT ROWID) and keeps positions in a unique index filled by a trigger.
 * Otherwise the position column is the integer primary key. The functions only build and return
 * text; running the statements in the order given is up to the caller.
 */
#include "store/schema_sql.h"

#include "store/connection.h"

namespace store::detail {
namespace {

// Every type but Text, Memo and Real lands here, Date and Decimal included (the layout hands
// decimals over as scaled integers), and each column is NOT NULL with a default so a row added
// without the value still reads.
const char* columnType(FieldType type) {
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        return "TEXT NOT NULL DEFAULT ''";
    case FieldType::Real:
        return "REAL NOT NULL DEFAULT 0";
    default:
        return "INTEGER NOT NULL DEFAULT 0";
    }
}

// The triggers of a table are named by it and these.
constexpr const char* kPositionTrigger = "_position";
constexpr const char* kRevisionTrigger = "_revision";

} // namespace

// A column compares without case when a case-insensitive key uses it, so the
// key's index, its range queries and exact gets all agree.
bool caseInsensitiveColumn(const TableSpec& spec, const std::string& field) {
    // One case-insensitive key naming the field in any part is enough, even when other keys on the
    // same field are case-sensitive.
    for (const auto& key : spec.keys)
        for (const auto& part : key.parts)
            if (key.caseInsensitive && part.field == field) return true;
    return false;
}

std::string layoutTableSql() {
    return std::string("CREATE TABLE IF NOT EXISTS ") + kLayoutTable +
           " (table_name TEXT PRIMARY KEY, declaration TEXT NOT NULL, version INTEGER NOT NULL "
           "DEFAULT 0)";
}

std::vector<std::string> createTableSql(const TableSpec& spec) {
    const KeySpec* cluster = clusterKeyOf(spec);
    std::string sql = "CREATE TABLE " + quoted(spec.name) + " (";
    for (const auto& field : spec.fields) {
        sql += quoted(field.name) + " " + columnType(field.type);
        // Only Text columns get NOCASE; a Memo field in a case-insensitive key keeps the default
        // collation.
        if (field.type == FieldType::Text && caseInsensitiveColumn(spec, field.name))
            sql += " COLLATE NOCASE";
        sql += ", ";
    }
    const std::string revision = quoted(kRevisionColumn) + " INTEGER NOT NULL DEFAULT 0";
    std::vector<std::string> statements;
    // Example: a cluster key on CODE gives PRIMARY KEY ("CODE") WITHOUT ROWID and a unique index
    // named T__pos on _pos; _pos is then a plain nullable INTEGER, which the position trigger
    // fills.
    if (cluster) {
        const std::string code = quoted(cluster->parts.front().field);
        statements.push_back(sql + quoted(kPositionColumn) + " INTEGER, " + revision +
                             ", PRIMARY KEY (" + code + ")) WITHOUT ROWID");
        statements.push_back("CREATE UNIQUE INDEX " + quoted(positionIndexName(spec)) + " ON " +
                             quoted(spec.name) + " (" + quoted(kPositionColumn) + ")");
    } else {
        // An INTEGER PRIMARY KEY is SQLite's row id, so positions come from SQLite itself and no
        // position trigger is needed.
        statements.push_back(sql + quoted(kPositionColumn) + " INTEGER PRIMARY KEY, " + revision +
                             ")");
    }
    // The triggers refer to the table, so they come after it in the list.
    const auto triggers = createTriggersSql(spec);
    statements.insert(statements.end(), triggers.begin(), triggers.end());
    return statements;
}

std::vector<std::string> createTriggersSql(const TableSpec& spec) {
    const std::string table = quoted(spec.name);
    std::vector<std::string> statements;
    if (const KeySpec* cluster = clusterKeyOf(spec)) {
        const std::string code = quoted(cluster->parts.front().field);
        // A record added by an outside tool gets its position as a row id would.
        statements.push_back("CREATE TRIGGER " + quoted(spec.name + kPositionTrigger) +
                             " AFTER INSERT ON " + table +
                             " FOR EACH ROW WHEN NEW._pos IS NULL BEGIN UPDATE " + table +
                             " SET _pos = (SELECT coalesce(max(_pos), 0) + 1 FROM " + table +
                             "), _rev = _rev + 1 WHERE " + code + " = NEW." + code + "; END");
    }
    // Fires only when an update left _rev unchanged, and raises it by one. The update it runs sets
    // _rev itself, as the position trigger's does, so it does not fire again. Example: a plain
    // UPDATE of a price with _rev 4 ends with _rev 5.
    statements.push_back("CREATE TRIGGER " + quoted(spec.name + kRevisionTrigger) +
                         " AFTER UPDATE ON " + table + " FOR EACH ROW WHEN NEW._rev = OLD._rev" +
                         " BEGIN UPDATE " + table + " SET _rev = OLD._rev + 1" +
                         " WHERE _pos = NEW._pos; END");
    return statements;
}

std::vector<std::string> dropTriggersSql(const TableSpec& spec) {
    std::vector<std::string> statements;
    // IF EXISTS lets this run on an unclustered table, which never had a position trigger.
    for (const char* suffix : {kPositionTrigger, kRevisionTrigger})
        statements.push_back("DROP TRIGGER IF EXISTS " + quoted(spec.name + suffix));
    return statements;
}

// The first key the spec counts as its cluster key wins; null when none does.
const KeySpec* clusterKeyOf(const TableSpec& spec) {
    for (const auto& key : spec.keys)
        if (spec.isClusterKey(key)) return &key;
    return nullptr;
}

std::string positionIndexName(const TableSpec& spec) {
    return spec.name + "_" + kPositionColumn;
}

std::vector<const KeySpec*> indexedKeys(const TableSpec& spec) {
    std::vector<const KeySpec*> keys;
    for (const auto& key : spec.keys)
        if (!spec.isClusterKey(key)) keys.push_back(&key);
    return keys;
}

std::string indexName(const TableSpec& spec, const KeySpec& key) {
    return spec.name + "_" + key.name;
}

// In a clustered table an index ends with the cluster key, not the position, so a
// key of duplicates names the position itself: scans in key then position order
// walk the index.
std::string createIndexSql(const TableSpec& spec, const KeySpec& key) {
    std::string sql = std::string("CREATE ") + (key.unique ? "UNIQUE " : "") + "INDEX " +
                      quoted(indexName(spec, key)) + " ON " + quoted(spec.name) + " (";
    for (std::size_t i = 0; i < key.parts.size(); ++i) {
        if (i) sql += ", ";
        sql += quoted(key.parts[i].field) + (key.parts[i].descending ? " DESC" : "");
    }
    // Example: in a clustered table a duplicates key on NAME indexes ("NAME", "_pos"). A unique
    // key needs no _pos, and an unclustered table gets none added.
    if (!spec.clusterKey.empty() && !key.unique) sql += ", " + quoted(kPositionColumn);
    return sql + ")";
}

// An empty field list gives an empty string.
std::string fieldList(const TableSpec& spec) {
    std::string list;
    for (const auto& field : spec.fields)
        list += (list.empty() ? "" : ", ") + quoted(field.name);
    return list;
}

} // namespace store::detail
