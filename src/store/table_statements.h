#pragma once

// Internal to the store: the prepared statements one table handle reuses.

#include "store/connection.h"
#include "store/table.h"
#include "store/table_queries.h"

#include <unordered_map>

namespace store {

struct Table::Statements {
    Statements(detail::Connection& db, const TableSpec& spec)
        : insert(detail::insertSql(db, spec)), update{detail::updateSql(spec, false),
                                                      detail::updateSql(spec, true)},
          remove{detail::deleteSql(spec, false), detail::deleteSql(spec, true)},
          byPosition(detail::getByPositionSql(spec)),
          holdByPosition(detail::holdByPositionSql(db, spec)) {
        for (std::size_t key = 0; key < spec.keys.size(); ++key)
            getByKey.push_back(detail::getByKeySql(db, spec, static_cast<int>(key)));
    }

    // The statement for `sql`, prepared on first use, reset and unbound.
    detail::Statement& get(detail::Connection* db, const std::string& sql);

    const std::string insert;
    const std::string update[2]; // [watched]
    const std::string remove[2]; // [watched]
    const std::string byPosition;
    const std::string holdByPosition;
    std::vector<std::string> getByKey; // by key index
    std::unordered_map<std::string, detail::Statement> cache;
};

} // namespace store
