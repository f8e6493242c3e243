/*
 * Wraps a sqlite3_stmt in a move-only Statement that finalizes it and keeps the prepare result, so
 * a failed prepare is reported from step. It also maps SQLite result codes onto store statuses.
 * Text binds either copy the caller's string or borrow it, through the destructor argument of
 * bindValue. Columns are read either as a field type asks or as SQLite stored them. execute and
 * quoted are free helpers for one-off SQL on a raw handle.
 */
#include "store/sqlite_statement.h"

#include <utility>

namespace store::detail {

Status sqliteStatus(sqlite3* db, int rc) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return {};
    const std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return makeStatus(kFileLocked, detail);
    case SQLITE_CANTOPEN:
        return makeStatus(kFileNotFound, detail);
    case SQLITE_PERM:
    case SQLITE_READONLY:
        return makeStatus(kAccessDenied, detail);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return makeStatus(kInvalidDataFile, detail);
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
            return makeStatus(kDuplicateKey, detail);
        return makeStatus(kFileSystemError, detail);
    default:
        return makeStatus(kFileSystemError, detail);
    }
}

// On failure m_stmt stays null and m_prepareRc holds the error, so valid() is false and step()
// returns that error.
Statement::Statement(sqlite3* db, const std::string& sql) {
    m_prepareRc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()),
                                     SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr);
}

Statement::~Statement() {
    sqlite3_finalize(m_stmt);
}

// The source is left with a null statement, so only one object finalizes it.
Statement::Statement(Statement&& other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr)), m_prepareRc(other.m_prepareRc) {}

// The statement held so far is finalized before taking the other's. The self-check keeps it from
// finalizing the very statement it would keep.
Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_prepareRc = other.m_prepareRc;
    }
    return *this;
}

namespace {

// SQLITE_TRANSIENT makes SQLite copy the text at once, while SQLITE_STATIC makes it use the
// caller's bytes in place.
void bindValue(sqlite3_stmt* statement, int index, const Value& value,
               sqlite3_destructor_type text) {
    if (auto* integer = std::get_if<std::int64_t>(&value)) {
        sqlite3_bind_int64(statement, index, *integer);
    } else if (auto* real = std::get_if<double>(&value)) {
        sqlite3_bind_double(statement, index, *real);
    } else {
        const auto& chars = std::get<std::string>(value);
        sqlite3_bind_text(statement, index, chars.data(), static_cast<int>(chars.size()), text);
    }
}

} // namespace

void Statement::bind(int index, const Value& value) {
    bindValue(m_stmt, index, value, SQLITE_TRANSIENT);
}

void Statement::bindBorrowed(int index, const Value& value) {
    bindValue(m_stmt, index, value, SQLITE_STATIC);
}

void Statement::bindInt(int index, std::int64_t value) {
    sqlite3_bind_int64(m_stmt, index, value);
}

int Statement::step() {
    // A statement that could not be prepared (its table gone, say) reports why.
    return m_stmt ? sqlite3_step(m_stmt) : m_prepareRc;
}

void Statement::reset() {
    sqlite3_reset(m_stmt);
}

void Statement::clearBindings() {
    if (m_stmt) sqlite3_clear_bindings(m_stmt);
}

// Text and Memo are read as strings, Real as a double, and every other field type as a 64-bit
// integer. A NULL comes back as an empty string or zero.
Value Statement::column(int index, FieldType type) const {
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        return columnText(index);
    case FieldType::Real:
        return sqlite3_column_double(m_stmt, index);
    default:
        return columnInt(index);
    }
}

Value Statement::columnAsStored(int index) const {
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return columnInt(index);
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, index);
    default:
        return columnText(index);
    }
}

std::int64_t Statement::columnInt(int index) const {
    return sqlite3_column_int64(m_stmt, index);
}

std::string Statement::columnText(int index) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, index)))
                : std::string();
}

// Each statement in the text runs in turn. The error string is freed because sqliteStatus reads
// the message from the handle.
Status execute(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    sqlite3_free(error);
    return sqliteStatus(db, rc);
}

std::string quoted(const std::string& identifier) {
    return "\"" + identifier + "\"";
}

} // namespace store::detail
