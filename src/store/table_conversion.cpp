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
    // A clustered table is filled in the order of its key, so its pages come out full.
    std::string order = "_pos";
    if (const KeySpec* key = detail::clusterKeyOf(spec)) {
        order = quoted(key->parts.front().field);
        if (Status status = execute(m_db, "CREATE INDEX " + quoted(earlier + "_order") + " ON " +
                                              quoted(earlier) + " (" + order + ")");
            !status)
            return fail(status);
    }
    auto batch = [&](bool first) {
        return " FROM " + quoted(earlier) + (first ? "" : " WHERE " + order + " > ?1") +
               " ORDER BY " + order + " LIMIT " + std::to_string(kConversionBatch);
    };
    const std::string insert = "INSERT INTO " + quoted(spec.name) + " (" + detail::fieldList(spec) +
                               ", _pos) SELECT " + expressions + "_pos";
    detail::Statement copy[2] = {{m_db, insert + batch(false)}, {m_db, insert + batch(true)}};
    detail::Statement last[2] = {
        {m_db, "SELECT max(o) FROM (SELECT " + order + " AS o" + batch(false) + ")"},
        {m_db, "SELECT max(o) FROM (SELECT " + order + " AS o" + batch(true) + ")"}};
    for (auto& statement : copy)
        if (!statement.valid()) return fail(detail::sqliteStatus(m_db, statement.prepareResult()));
    detail::Statement count(m_db, "SELECT count(*) FROM " + quoted(earlier));
    count.step();
    const std::int64_t total = count.columnInt(0);
    count.reset();
    std::int64_t done = 0;
    Value anchor;
    for (bool first = true; done < total; first = false) {
        detail::Statement& step = copy[first];
        step.reset();
        if (!first) step.bind(1, anchor);
        for (std::size_t i = 0; i < constants.size(); ++i)
            step.bind(static_cast<int>(i + 2), constants[i]);
        if (const int rc = step.step(); rc != SQLITE_DONE)
            return fail(detail::sqliteStatus(m_db, rc));
        step.reset();
        const int copied = sqlite3_changes(m_db);
        if (copied == 0) break;
        done += copied;
        detail::Statement& reached = last[first];
        if (!first) reached.bind(1, anchor);
        reached.step();
        anchor = reached.columnAsStored(0);
        reached.reset();
        if (progress && !progress(done, total))
            return fail(makeStatus(kFileSystemError, "stopped"));
    }
    if (Status status = execute(m_db, "DROP TABLE " + quoted(earlier)); !status)
        return fail(status);
    if (Status status = buildKeys(spec); !status) return fail(status);
    return commit();
}

} // namespace store
