/*
 * Converts a table to a new declaration within one transaction, and appends records from another
 * file. convertTable renames the old table to <name>_earlier and creates the new one without keys.
 * It then copies batches of 20000 records in _pos order, or in the order of the cluster key's
 * first field, fills each field through sourceExpression, drops the earlier table and builds the
 * keys. appendFrom attaches the source file and copies it in one INSERT OR IGNORE along a chosen
 * key. The copy_counted function numbers the positions, gathers starts of chosen fields, reports
 * progress and can stop the copy. Both copies need an SQLite connection.
 */
#include "store/data_file.h"
#include "store/schema_sql.h"
#include "store/sqlite_connection.h"

#include <algorithm>
#include <limits>
#include <set>

namespace store {
using detail::execute;
using detail::quoted;

namespace {

// The most records one INSERT of a conversion copies.
constexpr std::int64_t kConversionBatch = 20'000;

// The schema name under which appendFrom attaches the source file.
constexpr const char* kCopySource = "copy_source";
// The SQL function registered for the append's INSERT, answered by countRecord.
constexpr const char* kCountFunction = "copy_counted";
// Progress is reported on every 10000th record read.
constexpr std::int64_t kRecordsPerReport = 10'000;

// The records an append has read, told to its progress now and then.
struct AppendCounter {
    // The caller's counts, updated in place while the INSERT runs.
    DataFile::AppendCounts& counts;
    const DataFile::AppendProgress& progress;
    // Pairs of field name and character count, in the order their values follow the key among the
    // function's arguments.
    const std::vector<std::pair<std::string, int>>& collect;
    // Set when progress asked to stop, so appendFrom can tell a stop from an error.
    bool stopped = false;
};

// The first `characters` characters of UTF-8 text, without trailing blanks.
std::string startOf(const unsigned char* text, int characters) {
    std::string start;
    // A character starts at each byte that is not a continuation byte (10xxxxxx). The loop ends at
    // the start of character number characters+1. For example, "AB  C" with 4 gives "AB  ", which
    // is trimmed to "AB". Null text, or text of blanks alone, gives an empty string.
    for (int taken = 0; text && *text; ++text) {
        if ((*text & 0xC0) != 0x80 && taken++ == characters) break;
        start += static_cast<char>(*text);
    }
    return start.erase(start.find_last_not_of(' ') + 1);
}

// copy_counted(key, collected...): the record's position, its number in the order
// read, once the start of each collected field is remembered.
void countRecord(sqlite3_context* context, int count, sqlite3_value** arguments) {
    // The user data is the AppendCounter passed when the function was registered.
    auto& counter = *static_cast<AppendCounter*>(sqlite3_user_data(context));
    // Argument i holds collected field i-1, so it fills starts[i-1]. Empty starts are not kept.
    for (int i = 1; i < count; ++i) {
        const auto field = static_cast<std::size_t>(i - 1);
        std::string start =
            startOf(sqlite3_value_text(arguments[i]), counter.collect[field].second);
        if (!start.empty()) counter.counts.starts[field].insert(std::move(start));
    }
    // Positions count from 1 in the order the INSERT reads the records, and the returned value is
    // stored as _pos.
    const std::int64_t position = ++counter.counts.read;
    if (position % kRecordsPerReport == 0 && counter.progress) {
        const auto* key = sqlite3_value_text(arguments[0]);
        // The key of the record just reported, as text; a NULL key gives an empty string.
        counter.counts.lastKey = key ? reinterpret_cast<const char*>(key) : "";
        if (!counter.progress(counter.counts)) {
            counter.stopped = true;
            // The error makes the INSERT fail, and appendFrom reads stopped to treat that failure
            // as a stop.
            sqlite3_result_error(context, "stopped", -1);
            return;
        }
    }
    sqlite3_result_int64(context, position);
}

std::set<std::string> columnsOf(detail::Connection* db, const std::string& table,
                                const std::string& schema = "main") {
    // The column names of a table in the given schema. A table that is not there gives an empty
    // set.
    std::set<std::string> columns;
    detail::Statement info(db, "SELECT name FROM pragma_table_info(?1, ?2)");
    info.bind(1, table);
    info.bind(2, schema);
    while (info.step() == detail::kStepRow)
        columns.insert(info.columnText(0));
    return columns;
}

std::string textOf(const std::string& column) {
    // NULL becomes empty text, so a missing value joins or compares as blank.
    return "CAST(coalesce(" + quoted(column) + ", '') AS TEXT)";
}

// The texts of a group's fields joined, each but the last padded to its width in `from`.
std::string groupText(const std::vector<std::string>& group, const TableSpec* from,
                      const std::set<std::string>& earlier) {
    // A field that is not a column of the source gives ''. The last field, or one `from` does not
    // declare, is not padded. For example, group {A, B} with A of width 3 holding "X" gives
    // substr('X' || '   ', 1, 3), which is "X  ", followed by B.
    std::string joined;
    for (std::size_t i = 0; i < group.size(); ++i) {
        const std::string part = earlier.count(group[i]) ? textOf(group[i]) : "''";
        const int index = from ? from->fieldIndex(group[i]) : -1;
        if (!joined.empty()) joined += " || ";
        if (i + 1 == group.size() || index < 0) {
            joined += part;
            continue;
        }
        const int width = from->fields[static_cast<std::size_t>(index)].width;
        joined += "substr(" + part + " || '" + std::string(static_cast<std::size_t>(width), ' ') +
                  "', 1, " + std::to_string(width) + ")";
    }
    return joined;
}

// The field of the declared source table `from` a field is filled from, when it has
// the field's type.
const FieldSpec* declaredSource(const FieldSpec& field, const DataFile::FieldSource* source,
                                const std::set<std::string>& earlier, const TableSpec* from) {
    // Null when there is no `from`, the column is not in the source, or `from` does not declare
    // it. Text and memo count as one kind; other types need the same type and places.
    const std::string column =
        source && !source->fromField.empty() ? source->fromField : field.name;
    const int index = from && earlier.count(column) ? from->fieldIndex(column) : -1;
    if (index < 0) return nullptr;
    const FieldSpec& declared = from->fields[static_cast<std::size_t>(index)];
    const auto isText = [](FieldType type) {
        return type == FieldType::Text || type == FieldType::Memo;
    };
    const bool sameKind = isText(field.type)
                              ? isText(declared.type)
                              : declared.type == field.type && declared.places == field.places;
    return sameKind ? &declared : nullptr;
}

// The earlier column, group or constant a field is filled from, as a SELECT
// expression; constants are numbered from parameter `firstConstant`.
std::string sourceExpression(const FieldSpec& field, const DataFile::FieldSource* source,
                             const std::set<std::string>& earlier, std::vector<Value>& constants,
                             int firstConstant, const TableSpec* from = nullptr) {
    if (source && source->constant) {
        // The constant is normalised to the target field and bound as a parameter. With
        // firstConstant 2 and two constants already held, the new one becomes "?4".
        constants.push_back(normalised(field, *source->constant));
        return "?" + std::to_string(static_cast<int>(constants.size()) - 1 + firstConstant);
    }
    const bool text = field.type == FieldType::Text || field.type == FieldType::Memo;
    std::string value;
    // A source's character limit is capped at the field's width.
    const int characters =
        source && source->characters > 0 ? std::min(source->characters, field.width) : field.width;
    if (source && !source->group.empty()) {
        value = groupText(source->group, from, earlier);
    } else if (const FieldSpec* declared = declaredSource(field, source, earlier, from)) {
        // A field of a declared table holds what its declaration says: taken as stored.
        const std::string column = quoted(declared->name);
        // Numbers pass unchanged, and text is cut only when the declared width exceeds the
        // characters wanted.
        if (!text || declared->width <= characters) return column;
        return "rtrim(substr(" + column + ", 1, " + std::to_string(characters) + "))";
    } else {
        const std::string column =
            source && !source->fromField.empty() ? source->fromField : field.name;
        // A field with no column in the source gets blank text or 0.
        if (!earlier.count(column)) return text ? "''" : "0";
        // A NULL number becomes '', which SQLite's CAST to INTEGER or REAL turns into 0.
        value = text ? textOf(column) : "coalesce(" + quoted(column) + ", '')";
    }
    if (!text)
        return std::string("CAST(") + value +
               (field.type == FieldType::Real ? " AS REAL)" : " AS INTEGER)");
    // Every text value is cut to the characters wanted and its trailing blanks dropped.
    return "rtrim(substr(" + value + ", 1, " + std::to_string(characters) + "))";
}

// The distinct non-blank starts of `collect` among the records of table `spec`.
Status startsHeld(detail::Connection* db, const TableSpec& spec,
                  const std::vector<std::pair<std::string, int>>& collect,
                  std::vector<std::set<std::string>>& starts) {
    // For each collected field, the starts are read back from the table and replace what the
    // counter gathered. The expression is the same cut-and-trim that copy_counted's starts get.
    for (std::size_t i = 0; i < collect.size(); ++i) {
        const std::string start = "rtrim(substr(CAST(" + quoted(collect[i].first) +
                                  " AS TEXT), 1, " + std::to_string(collect[i].second) + "))";
        detail::Statement held(db, "SELECT DISTINCT " + start + " FROM " + quoted(spec.name) +
                                       " WHERE " + start + " <> ''");
        if (!held.valid()) return db->status(held.prepareResult());
        starts[i].clear();
        int rc;
        while ((rc = held.step()) == detail::kStepRow)
            starts[i].insert(held.columnText(0));
        if (rc != detail::kStepDone) return db->status(rc);
    }
    return {};
}

// Detaches the catalogue a copy read from, whatever way the copy ends.
struct AttachedSource {
    detail::Connection* db;
    // The DETACH's result is not checked.
    ~AttachedSource() { execute(db, std::string("DETACH ") + kCopySource); }
};

} // namespace

std::string DataFile::storedDeclaration(const std::string& tableName) {
    detail::Statement query(m_db.get(), std::string("SELECT declaration FROM ") +
                                            detail::kLayoutTable + " WHERE table_name = ?");
    // Empty text when the layout table cannot be queried or holds no row for the table.
    if (!query.valid()) return {};
    query.bind(1, tableName);
    return query.step() == detail::kStepRow ? query.columnText(0) : std::string();
}

Status DataFile::convertTable(const TableSpec& spec,
                              const std::map<std::string, FieldSource>& sources,
                              const ConversionProgress& progress) {
    // Only an SQLite connection can convert.
    if (!detail::sqliteHandle(m_db.get()))
        return makeStatus(kFileSystemError, "a table is not yet converted on a database server");
    if (Status status = begin(); !status) return status;
    // Every step runs in one transaction, so any failure rolls back to the table as it stood.
    auto fail = [this](Status status) {
        rollback();
        return status;
    };
    const std::string earlier = spec.name + "_earlier";
    // The earlier table's keys and trigger carry the names the new ones take.
    std::vector<std::string> dependents;
    {
        detail::Statement query(
            m_db.get(), "SELECT type, name FROM sqlite_master WHERE tbl_name = ? AND type IN "
                        "('index', 'trigger') AND sql IS NOT NULL");
        query.bind(1, spec.name);
        while (query.step() == detail::kStepRow)
            dependents.push_back(
                "DROP " + std::string(query.columnText(0) == "index" ? "INDEX " : "TRIGGER ") +
                quoted(query.columnText(1)));
    }
    for (const auto& drop : dependents)
        if (Status status = execute(m_db.get(), drop); !status) return fail(status);
    if (Status status = execute(m_db.get(), "ALTER TABLE " + quoted(spec.name) + " RENAME TO " +
                                                quoted(earlier));
        !status)
        return fail(status);
    // The new table is filled without its keys; buildKeys() makes them once at the end.
    if (Status status = createTable(spec); !status) return fail(status);
    if (Status status = dropKeys(spec); !status) return fail(status);

    // Constants start at ?2, because ?1 is the lower bound of every batch after the first.
    const std::set<std::string> columns = columnsOf(m_db.get(), earlier);
    std::vector<Value> constants;
    std::string expressions;
    for (const auto& field : spec.fields) {
        const auto found = sources.find(field.name);
        expressions += sourceExpression(field, found == sources.end() ? nullptr : &found->second,
                                        columns, constants, 2);
        expressions += ", ";
    }
    // A clustered table is filled in the order of its key, so its pages come out full.
    std::string order = "_pos";
    if (const KeySpec* key = detail::clusterKeyOf(spec)) {
        order = quoted(key->parts.front().field);
        // An index on the earlier table's order column serves each batch's WHERE and ORDER BY.
        if (Status status = execute(m_db.get(), "CREATE INDEX " + quoted(earlier + "_order") +
                                                    " ON " + quoted(earlier) + " (" + order + ")");
            !status)
            return fail(status);
    }
    // The first batch has no lower bound; each later one starts after the anchor.
    auto batch = [&](bool first) {
        return " FROM " + quoted(earlier) + (first ? "" : " WHERE " + order + " > ?1") +
               " ORDER BY " + order + " LIMIT " + std::to_string(kConversionBatch);
    };
    const std::string insert = "INSERT INTO " + quoted(spec.name) + " (" + detail::fieldList(spec) +
                               ", _pos) SELECT " + expressions + "_pos";
    // Indexed by `first`: element 0 continues from the anchor, and element 1 opens the copy. The
    // same holds for `last`.
    detail::Statement copy[2] = {{m_db.get(), insert + batch(false)},
                                 {m_db.get(), insert + batch(true)}};
    // The largest order value of the batch just copied, which becomes the next batch's anchor.
    detail::Statement last[2] = {
        {m_db.get(), "SELECT max(o) FROM (SELECT " + order + " AS o" + batch(false) + ")"},
        {m_db.get(), "SELECT max(o) FROM (SELECT " + order + " AS o" + batch(true) + ")"}};
    for (auto& statement : copy)
        if (!statement.valid()) return fail(m_db->status(statement.prepareResult()));
    // A failed count must stop the conversion: taken for 0, it would drop every record.
    detail::Statement count(m_db.get(), "SELECT count(*) FROM " + quoted(earlier));
    if (const int counted = count.step(); counted != detail::kStepRow)
        return fail(m_db->status(counted));
    const std::int64_t total = count.columnInt(0);
    count.reset();
    std::int64_t done = 0;
    Value anchor;
    // With 45000 records, for example, the batches copy 20000, 20000 and 5000. A batch that copies
    // nothing ends the loop early.
    for (bool first = true; done < total; first = false) {
        detail::Statement& step = copy[first];
        step.reset();
        if (!first) step.bind(1, anchor);
        for (std::size_t i = 0; i < constants.size(); ++i)
            step.bind(static_cast<int>(i + 2), constants[i]);
        if (const int rc = step.step(); rc != detail::kStepDone) return fail(m_db->status(rc));
        step.reset();
        // The number of rows the batch's INSERT added.
        const std::int64_t copied = m_db->changes();
        if (copied == 0) break;
        done += copied;
        detail::Statement& reached = last[first];
        if (!first) reached.bind(1, anchor);
        if (const int rc = reached.step(); rc != detail::kStepRow) return fail(m_db->status(rc));
        // The anchor keeps the type the value is stored with, so it compares with the order column
        // as stored values do.
        anchor = reached.columnAsStored(0);
        reached.reset();
        // A progress callback that returns false undoes the whole conversion.
        if (progress && !progress(done, total))
            return fail(makeStatus(kFileSystemError, "stopped"));
    }
    if (Status status = execute(m_db.get(), "DROP TABLE " + quoted(earlier)); !status)
        return fail(status);
    if (Status status = buildKeys(spec); !status) return fail(status);
    // Only the commit makes the new table, its keys and its records visible together.
    return commit();
}

Status DataFile::appendFrom(const std::string& fromPath, const TableSpec& from, int fromKey,
                            const TableSpec& spec,
                            const std::map<std::string, FieldSource>& sources,
                            const std::vector<std::pair<std::string, int>>& collect,
                            const AppendProgress& progress, AppendCounts& counts) {
    // The counts are reset, with one set of starts per collected field.
    counts = {};
    counts.starts.resize(collect.size());
    if (!detail::sqliteHandle(m_db.get()))
        return makeStatus(kFileSystemError, "records are not yet appended on a database server");
    // The append opens and commits its own transaction, so it refuses to run inside another.
    if (inTransaction()) return makeStatus(kFileSystemError, "an append runs on its own");
    {
        detail::Statement attach(m_db.get(), std::string("ATTACH ?1 AS ") + kCopySource);
        attach.bind(1, fromPath);
        if (const int rc = attach.step(); rc != detail::kStepDone) return m_db->status(rc);
    }
    // Declared only once the attach has succeeded, so the detach runs however the function
    // returns.
    const AttachedSource attached{m_db.get()};
    const std::set<std::string> columns = columnsOf(m_db.get(), from.name, kCopySource);
    std::vector<Value> constants;
    std::string expressions, blankKey;
    std::map<std::string, std::string> expressionOf;
    const KeySpec* cluster = detail::clusterKeyOf(spec);
    for (const auto& field : spec.fields) {
        const auto found = sources.find(field.name);
        // Constants start at ?1, because the copy has no other parameters.
        std::string expression = sourceExpression(
            field, found == sources.end() ? nullptr : &found->second, columns, constants, 1, &from);
        // A code padded with blanks is the code it spells, and one of blanks alone is blank.
        if (cluster && field.name == cluster->parts.front().field) {
            // For example, "AB  " becomes "AB". blankKey then leaves out records whose cluster key
            // is blank.
            if (field.type == FieldType::Text) expression = "rtrim(" + expression + ")";
            blankKey = " WHERE " + expression + " <> ''";
        }
        expressions += expression + ", ";
        // Kept so the collected fields pass copy_counted the same value they are stored with.
        expressionOf[field.name] = expression;
    }
    std::string collected;
    for (const auto& [field, characters] : collect)
        collected += ", " + expressionOf[field];
    const KeySpec& order = from.keys[static_cast<std::size_t>(fromKey)];
    const std::string key = quoted(order.parts.front().field);
    const std::string table = std::string(kCopySource) + "." + quoted(from.name);
    // The positions are numbered as the records are read, so the key must set the order.
    const std::string orderedBy =
        from.isClusterKey(order) ? "" : " INDEXED BY " + quoted(detail::indexName(from, order));
    {
        detail::Statement count(m_db.get(), "SELECT count(*) FROM " + table);
        if (const int rc = count.step(); rc != detail::kStepRow) return m_db->status(rc);
        // The total feeds progress reports and becomes counts.read on success.
        counts.total = count.columnInt(0);
    }
    // The source is read along its key, mapped into memory so that visiting its records
    // all over the file costs no reads; each record read passes through the counter,
    // which reports the progress and can stop the copy.
    execute(m_db.get(), std::string("PRAGMA ") + kCopySource + ".mmap_size=2147418112");
    // The counter lives on the stack for the whole copy, and its address is the function's user
    // data.
    AppendCounter counter{counts, progress, collect};
    sqlite3_create_function(detail::sqliteHandle(m_db.get()), kCountFunction, -1, SQLITE_UTF8,
                            &counter, countRecord, nullptr, nullptr);
    // OR IGNORE skips records that a unique key already holds. Ordering by key and then _pos makes
    // the numbering follow the key, with ties in source position order.
    detail::Statement copy(
        m_db.get(), "INSERT OR IGNORE INTO " + quoted(spec.name) + " (" + detail::fieldList(spec) +
                        ", _pos) SELECT " + expressions + kCountFunction + "(" + key + collected +
                        ") FROM " + table + orderedBy + blankKey + " ORDER BY " + key + ", _pos");
    if (!copy.valid()) return m_db->status(copy.prepareResult());
    for (std::size_t i = 0; i < constants.size(); ++i)
        copy.bind(static_cast<int>(i + 1), constants[i]);
    if (Status status = begin(); !status) return status;
    // The positions are indexed once, after the records are in; the triggers that
    // would keep positions and revisions have nothing to do meanwhile.
    const std::string positions = quoted(detail::positionIndexName(spec));
    // With a cluster key, the position index is dropped and later rebuilt as a unique index. The
    // triggers are dropped and created again in the same way.
    Status status = cluster ? execute(m_db.get(), "DROP INDEX IF EXISTS " + positions) : Status{};
    for (const auto& drop : detail::dropTriggersSql(spec))
        if (status) status = execute(m_db.get(), drop);
    if (status) {
        const int rc = copy.step();
        if (rc != detail::kStepDone) status = m_db->status(rc);
        copy.reset();
    }
    const auto added = m_db->changes();
    // The starts were gathered from every record read, also those left out as repeated:
    // then only the records added tell them.
    if (status && added < counts.read)
        status = startsHeld(m_db.get(), spec, collect, counts.starts);
    for (const auto& create : detail::createTriggersSql(spec))
        if (status) status = execute(m_db.get(), create);
    if (status && cluster)
        status = execute(m_db.get(), "CREATE UNIQUE INDEX " + positions + " ON " +
                                         quoted(spec.name) + " (_pos)");
    // A stop rolls back but returns success with counts.stopped set, so callers read the counts to
    // tell a stop from an error.
    if (!status) {
        rollback();
        counts.stopped = counter.stopped;
        return counter.stopped ? Status{} : status;
    }
    // On success counts.read is set to the source's total.
    counts.added = added;
    counts.read = counts.total;
    return commit();
}

} // namespace store
