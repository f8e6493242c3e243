#pragma once

// Internal to the store: the SQL that one table declaration turns into in a SQLite file,
// and the names every engine gives its parts.

#include "store/table_spec.h"

#include <string>
#include <vector>

namespace store::detail {

// Hidden bookkeeping columns: the record position and its revision (bumped on
// every change, also by outside tools through a trigger, so a watch is exact).
inline constexpr const char* kPositionColumn = "_pos";
inline constexpr const char* kRevisionColumn = "_rev";
// Per file: one row per table with the declaration it was created with.
inline constexpr const char* kLayoutTable = "_layout";

std::string layoutTableSql();
// CREATE TABLE, the position's index of a clustered table and the triggers for
// `spec`, without its keys.
std::vector<std::string> createTableSql(const TableSpec& spec);
// The triggers that keep positions and revisions, and their removal: a bulk append
// that sets both itself goes faster without them.
std::vector<std::string> createTriggersSql(const TableSpec& spec);
std::vector<std::string> dropTriggersSql(const TableSpec& spec);
// The key the records are stored by, or null.
const KeySpec* clusterKeyOf(const TableSpec& spec);
std::string positionIndexName(const TableSpec& spec);
// The keys that have an index of their own: all but the cluster key.
std::vector<const KeySpec*> indexedKeys(const TableSpec& spec);
std::string indexName(const TableSpec& spec, const KeySpec& key);
std::string createIndexSql(const TableSpec& spec, const KeySpec& key);
// True when a case-insensitive key uses the field: its column compares without case.
bool caseInsensitiveColumn(const TableSpec& spec, const std::string& field);
// "col1","col2",... of the declared fields.
std::string fieldList(const TableSpec& spec);

} // namespace store::detail
