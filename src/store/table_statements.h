#pragma once

// Internal to the store: the prepared statements one table handle reuses.

#include "store/sqlite_statement.h"
#include "store/table.h"
#include "store/table_queries.h"

#include <unordered_map>

namespace store {

struct Table::Statements {
    explicit Statements(const TableSpec& spec)
        : insert(detail::insertSql(spec)), update{detail::updateSql(spec, false),
                                                  detail::updateSql(spec, true)},
          remove{detail::deleteSql(spec, false), detail::deleteSql(spec, true)},
          byPosition(detail::getByPositionSql(spec)) {
        for (std::size_t key = 0; key < spec.keys.size(); ++key)
            getByKey.push_back(detail::getByKeySql(spec, static_cast<int>(key)));
    }

    // The statement for `sql`, prepared on first use, reset and unbound.
    detail::Statement& get(sqlite3* db, const std::string& sql);

    const std::string insert;
    const std::string update[2]; // [watched]
    const std::string remove[2]; // [watched]
    const std::string byPosition;
    std::vector<std::string> getByKey; // by key index
    std::unordered_map<std::string, detail::Statement> cache;
};

} // namespace store
