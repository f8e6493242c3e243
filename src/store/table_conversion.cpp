#include "store/data_file.h"
#include "store/schema_sql.h"
#include "store/sqlite_statement.h"

#include <set>
#include <sqlite3.h>

namespace store {
using detail::execute;
using detail::quoted;

namespace {

constexpr std::int64_t kConversionBatch = 20'000;

std::set<std::string> columnsOf(sqlite3* db, const std::string& table) {
    std::set<std::string> columns;
    detail::Statement info(db, "SELECT name FROM pragma_table_info(?)");
    info.bind(1, table);
    while (info.step() == SQLITE_ROW)
        columns.insert(info.columnText(0));
    return columns;
}

// The earlier column or constant a field is filled from, as a SELECT expression.
std::string sourceExpression(const FieldSpec& field, const DataFile::FieldSource* source,
                             const std::set<std::string>& earlier, std::vector<Value>& constants) {
    if (source && source->constant) {
        constants.push_back(normalised(field, *source->constant));
        return "?" + std::to_string(constants.size() + 1);
    }
    const std::string from = source && !source->fromField.empty() ? source->fromField : field.name;
    if (!earlier.count(from)) {
        const bool text = field.type == FieldType::Text || field.type == FieldType::Memo;
        return text ? "''" : "0";
    }
    const std::string column = "coalesce(" + quoted(from) + ", '')";
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo:
        return "rtrim(substr(CAST(" + column + " AS TEXT), 1, " + std::to_string(field.width) +
               "))";
    case FieldType::Real:
        return "CAST(" + column + " AS REAL)";
    default:
        return "CAST(" + column + " AS INTEGER)";
    }
}

} // namespace

std::string DataFile::storedDeclaration(const std::string& tableName) {
    detail::Statement query(m_db, std::string("SELECT declaration FROM ") + detail::kLayoutTable +
                                      " WHERE table_name = ?");
    if (!query.valid()) return {};
    query.bind(1, tableName);
    return query.step() == SQLITE_ROW ? query.columnText(0) : std::string();
}

Status DataFile::convertTable(const TableSpec& spec,
                              const std::map<std::string, FieldSource>& sources,
                              const ConversionProgress& progress) {
    if (Status status = begin(); !status) return status;
    auto fail = [this](Status status) {
        rollback();
        return status;
    };
    const std::string earlier = spec.name + "_earlier";
    // The earlier table's keys and trigger carry the names the new ones take.
    std::vector<std::string> dependents;
    {
        detail::Statement query(
            m_db, "SELECT type, name FROM sqlite_master WHERE tbl_name = ? AND type IN "
                  "('index', 'trigger') AND sql IS NOT NULL");
        query.bind(1, spec.name);
        while (query.step() == SQLITE_ROW)
            dependents.push_back(
                "DROP " + std::string(query.columnText(0) == "index" ? "INDEX " : "TRIGGER ") +
                quoted(query.columnText(1)));
    }
    for (const auto& drop : dependents)
        if (Status status = execute(m_db, drop); !status) return fail(status);
    if (Status status =
            execute(m_db, "ALTER TABLE " + quoted(spec.name) + " RENAME TO " + quoted(earlier));
        !status)
        return fail(status);
    if (Status status = createTable(spec); !status) return fail(status);
    if (Status status = dropKeys(spec); !status) return fail(status);

    const std::set<std::string> columns = columnsOf(m_db, earlier);
    std::vector<Value> constants;
    std::string expressions;
    for (const auto& field : spec.fields) {
        const auto found = sources.find(field.name);
        expressions += sourceExpression(field, found == sources.end() ? nullptr : &found->second,
                                        columns, constants);
        expressions += ", ";
    }
    const std::string insert = "INSERT INTO " + quoted(spec.name) + " (" + detail::fieldList(spec) +
                               ", _pos) SELECT " + expressions + "_pos FROM " + quoted(earlier) +
                               " WHERE _pos > ?1 ORDER BY _pos LIMIT " +
                               std::to_string(kConversionBatch);
    detail::Statement copy(m_db, insert);
    if (!copy.valid()) return fail(detail::sqliteStatus(m_db, copy.prepareResult()));
    detail::Statement count(m_db,
                            "SELECT count(*), coalesce(max(_pos), 0) FROM " + quoted(earlier));
    count.step();
    const std::int64_t total = count.columnInt(0);
    const std::int64_t lastPosition = count.columnInt(1);
    count.reset();
    detail::Statement reached(m_db,
                              "SELECT coalesce(max(_pos), 0), count(*) FROM " + quoted(spec.name));
    std::int64_t from = 0;
    while (from < lastPosition) {
        copy.reset();
        copy.bindInt(1, from);
        for (std::size_t i = 0; i < constants.size(); ++i)
            copy.bind(static_cast<int>(i + 2), constants[i]);
        if (const int rc = copy.step(); rc != SQLITE_DONE)
            return fail(detail::sqliteStatus(m_db, rc));
        reached.reset();
        reached.step();
        from = reached.columnInt(0);
        if (progress && !progress(reached.columnInt(1), total))
            return fail(makeStatus(kFileSystemError, "stopped"));
    }
    copy.reset();
    reached.reset();
    if (Status status = execute(m_db, "DROP TABLE " + quoted(earlier)); !status)
        return fail(status);
    if (Status status = buildKeys(spec); !status) return fail(status);
    return commit();
}

} // namespace store
