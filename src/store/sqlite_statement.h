#pragma once

// Internal to the store: thin RAII wrappers over the SQLite C API. Nothing
// outside src/store includes this header.

#include "store/status.h"
#include "store/table_spec.h"

#include <sqlite3.h>
#include <string>

namespace store::detail {

// The store's status for a SQLite result code on `db`.
Status sqliteStatus(sqlite3* db, int rc);

class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const std::string& sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool valid() const { return m_stmt != nullptr; }
    int prepareResult() const { return m_prepareRc; }
    // Binds `value` to parameter `index` (1-based).
    void bind(int index, const Value& value);
    // Binds `value` without copying its text: it must stay as it is until the statement
    // is reset (a record buffer bound for one step).
    void bindBorrowed(int index, const Value& value);
    void bindInt(int index, std::int64_t value);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Resets, so the statement holds no lock between uses; keeps the bindings.
    void reset();
    void clearBindings();

    Value column(int index, FieldType type) const;
    // The column as SQLite holds it (integer, real, else text).
    Value columnAsStored(int index) const;
    std::int64_t columnInt(int index) const;
    std::string columnText(int index) const;

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_prepareRc = SQLITE_OK;
};

// Runs SQL without results; returns the status.
Status execute(sqlite3* db, const std::string& sql);
// SQL text of a quoted identifier: "NAME".
std::string quoted(const std::string& identifier);

} // namespace store::detail
