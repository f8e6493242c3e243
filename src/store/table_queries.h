#pragma once

// Internal to the store: the SQL of the table operations, built from the declaration.

#include "store/connection.h"
#include "store/table_spec.h"

#include <string>
#include <vector>

namespace store::detail {

enum class Anchor { Start, AtValue, AfterRecord };

// SELECT of the next page in key order. Parameters: ?1..?n the anchor's key values,
// ?(n+1) the anchor's position (AfterRecord), ?(n+2) the page size.
// keyIndex -1 reads in record order. With `readFields` (one flag per field), the fields
// not flagged come back as NULL.
std::string fetchSql(Connection& db, const TableSpec& spec, int keyIndex, bool forward,
                     Anchor anchor, const std::vector<bool>& readFields = {});
// SELECT of the first record whose key fields equal ?1..?n.
std::string getByKeySql(Connection& db, const TableSpec& spec, int keyIndex);
std::string getByPositionSql(const TableSpec& spec);
// The same, holding the record until the transaction ends.
std::string holdByPositionSql(Connection& db, const TableSpec& spec);
// ORDER BY of key `keyIndex` (-1: record order), the position breaking ties.
std::string keyOrder(Connection& db, const TableSpec& spec, int keyIndex);
// INSERT of every field, returning the new position and revision.
std::string insertSql(Connection& db, const TableSpec& spec);
// UPDATE of every field by position ?(n+1), optionally only at revision ?(n+2);
// returns the new revision.
std::string updateSql(const TableSpec& spec, bool watched);
// INSERT of every field that, when unique key `keyIndex` already holds the
// value, updates only the `plain` fields of that record, and only when one of them
// differs; returns the record's position and revision (0 only when the record was
// added), or no row when the record was left as it was.
std::string upsertSql(Connection& db, const TableSpec& spec, int keyIndex,
                      const std::vector<std::size_t>& plain);
// SELECT of whether each of `fields` of the record whose unique key `keyIndex` holds
// the bound value differs from its parameter (parameters numbered by field); no row
// when there is no such record.
std::string differencesSql(Connection& db, const TableSpec& spec, int keyIndex,
                           const std::vector<std::size_t>& fields);
// DELETE by position ?1, optionally only at revision ?2.
std::string deleteSql(const TableSpec& spec, bool watched);

} // namespace store::detail
