#include "store/schema_sql.h"

#include "store/sqlite_statement.h"

namespace store::detail {
namespace {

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

// A column compares without case when a case-insensitive key uses it, so the
// key's index, its range queries and exact gets all agree.
bool caseInsensitiveColumn(const TableSpec& spec, const std::string& field) {
    for (const auto& key : spec.keys)
        for (const auto& part : key.parts)
            if (key.caseInsensitive && part.field == field) return true;
    return false;
}

} // namespace

std::string layoutTableSql() {
    return std::string("CREATE TABLE IF NOT EXISTS ") + kLayoutTable +
           " (table_name TEXT PRIMARY KEY, declaration TEXT NOT NULL, version INTEGER NOT NULL "
           "DEFAULT 0)";
}

std::vector<std::string> createTableSql(const TableSpec& spec) {
    std::string sql = "CREATE TABLE " + quoted(spec.name) + " (";
    for (const auto& field : spec.fields) {
        sql += quoted(field.name) + " " + columnType(field.type);
        if (field.type == FieldType::Text && caseInsensitiveColumn(spec, field.name))
            sql += " COLLATE NOCASE";
        sql += ", ";
    }
    sql += quoted(kPositionColumn) + " INTEGER PRIMARY KEY, " + quoted(kRevisionColumn) +
           " INTEGER NOT NULL DEFAULT 0)";
    const std::string table = quoted(spec.name);
    const std::string trigger = "CREATE TRIGGER " + quoted(spec.name + "_revision") +
                                " AFTER UPDATE ON " + table +
                                " FOR EACH ROW WHEN NEW._rev = OLD._rev" + " BEGIN UPDATE " +
                                table + " SET _rev = OLD._rev + 1" + " WHERE _pos = NEW._pos; END";
    return {sql, trigger};
}

std::string indexName(const TableSpec& spec, const KeySpec& key) {
    return spec.name + "_" + key.name;
}

std::string createIndexSql(const TableSpec& spec, const KeySpec& key) {
    std::string sql = std::string("CREATE ") + (key.unique ? "UNIQUE " : "") + "INDEX " +
                      quoted(indexName(spec, key)) + " ON " + quoted(spec.name) + " (";
    for (std::size_t i = 0; i < key.parts.size(); ++i) {
        if (i) sql += ", ";
        sql += quoted(key.parts[i].field) + (key.parts[i].descending ? " DESC" : "");
    }
    return sql + ")";
}

std::string fieldList(const TableSpec& spec) {
    std::string list;
    for (const auto& field : spec.fields)
        list += (list.empty() ? "" : ", ") + quoted(field.name);
    return list;
}

} // namespace store::detail
