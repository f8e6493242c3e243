/*
 * Reads a table's records into one buffer. A Cursor holds the key, direction and anchor of the
 * read sequence. read() fetches a page of records beyond the anchor through a cached prepared
 * statement, hands them out one at a time, and moves the anchor onto each record it hands out.
 * Pages grow from 32 to at most 1024 records while reading goes one way, and turning round drops
 * what was prefetched. get(), reget() and readSingle() read one record by key or position into the
 * same buffer, position and revision. forEachValue() and valueAtRank() run one-off queries of a
 * single field in key order.
 */
#include "store/table.h"

#include "store/table_statements.h"

#include <deque>

namespace store {
using detail::Anchor;
using detail::Statement;

namespace {
// A page doubles after each fetch in one direction, from kFirstPage up to kLargestPage.
constexpr std::int64_t kFirstPage = 32;
constexpr std::int64_t kLargestPage = 1024;

// One fetched record waiting in the prefetch queue, with the position and revision that become
// current when it is handed out.
struct FetchedRecord {
    Row row;
    Position position;
    std::int64_t revision;
};

// The declared fields, then position and revision, of the row a query stands on.
FetchedRecord takeRecord(const TableSpec& spec, const Statement& query) {
    // The position and revision columns follow the declared fields. With 5 fields, for example,
    // position is column 5 and revision is column 6.
    const int columns = static_cast<int>(spec.fields.size());
    FetchedRecord fetched{Row(), query.columnInt(columns), query.columnInt(columns + 1)};
    fetched.row.reserve(spec.fields.size());
    for (int i = 0; i < columns; ++i)
        fetched.row.push_back(query.column(i, spec.fields[static_cast<std::size_t>(i)].type));
    return fetched;
}
} // namespace

// Where the read sequence stands: the key, the anchor the next page starts from,
// and records already fetched in the current direction.
struct Table::Cursor {
    // -1 reads in record order, and then no anchor values are kept.
    int keyIndex = -1;
    Anchor anchor = Anchor::Start;
    // One value per part of the key, bound as parameters 1..n of the fetch statement.
    Row anchorValues;
    // Bound as parameter n+1, after the anchor values.
    Position anchorPosition = 0;
    bool forward = true;
    // Bound as parameter n+2, so each fetch asks for at most this many records.
    std::int64_t pageSize = kFirstPage;
    // Records fetched but not yet handed out; the front one is the next to read.
    std::deque<FetchedRecord> prefetched;
};

// Returns the cached statement for this SQL text, preparing it on first use. It is always reset
// and its bindings cleared, so callers bind every parameter afresh.
Statement& Table::Statements::get(detail::Connection* db, const std::string& sql) {
    auto found = cache.find(sql);
    // One that failed to prepare is prepared afresh: its table may be back.
    if (found != cache.end() && !found->second.valid()) {
        cache.erase(found);
        found = cache.end();
    }
    if (found == cache.end()) found = cache.emplace(sql, Statement(db, sql)).first;
    found->second.reset();
    found->second.clearBindings();
    return found->second;
}

// m_spec is declared before m_statements, so the statements are built from the copied spec. Both
// m_file and m_spec come before m_record, which is built from the spec.
Table::Table(std::shared_ptr<DataFile> file, const TableSpec& spec)
    : m_file(std::move(file)), m_spec(spec), m_record(blankRow(spec)),
      m_cursor(std::make_unique<Cursor>()),
      m_statements(std::make_unique<Statements>(*m_file->handle(), m_spec)) {}

// Ends any hold still open when the handle goes away.
Table::~Table() {
    release();
}

// Position 0 is what position() reports when there is no current record.
void Table::clear() {
    m_record = blankRow(m_spec);
    m_position = 0;
    m_revision = 0;
}

// The prefetched records were fetched with the old field list. The next read fetches again from
// the anchor.
void Table::forgetPrefetch() {
    m_cursor->prefetched.clear();
}

// An empty result means every field. Otherwise it is readOnly()'s choice plus the key's fields, so
// that read() can rebuild the anchor from the buffer.
std::vector<bool> Table::fieldsToRead(int keyIndex) const {
    std::vector<bool> fields = m_readFields;
    // The read sequence goes on from the key of the record read last.
    if (!fields.empty() && keyIndex >= 0)
        for (const auto& part : m_spec.keys[static_cast<std::size_t>(keyIndex)].parts)
            fields[static_cast<std::size_t>(m_spec.fieldIndex(part.field))] = true;
    return fields;
}

void Table::readOnly(const std::vector<std::string>& fieldNames) {
    // An empty list leaves m_readFields empty, which fieldsToRead() takes as every field. Names
    // that are not declared are skipped.
    m_readFields.clear();
    if (!fieldNames.empty()) {
        m_readFields.assign(m_spec.fields.size(), false);
        for (const std::string& name : fieldNames)
            if (const int field = m_spec.fieldIndex(name); field >= 0)
                m_readFields[static_cast<std::size_t>(field)] = true;
    }
    forgetPrefetch();
}

void Table::setKey(int keyIndex) {
    *m_cursor = Cursor{};
    m_cursor->keyIndex = keyIndex;
}

void Table::setKeyAt(int keyIndex) {
    setKey(keyIndex);
    // In record order there is no key value to start from, so the sequence starts at the ends.
    if (keyIndex < 0) return;
    m_cursor->anchor = Anchor::AtValue;
    for (const auto& part : m_spec.keys[static_cast<std::size_t>(keyIndex)].parts) {
        const auto field = static_cast<std::size_t>(m_spec.fieldIndex(part.field));
        // Normalised as a stored value of that field, so it compares equal to stored keys.
        m_cursor->anchorValues.push_back(normalised(m_spec.fields[field], m_record[field]));
    }
}

void Table::setKeyAtCurrent(int keyIndex) {
    setKey(keyIndex);
    // With no current record, this behaves as setKey().
    if (m_position == 0) return;
    m_cursor->anchor = Anchor::AfterRecord;
    m_cursor->anchorPosition = m_position;
    // In record order the position alone marks the anchor.
    if (keyIndex < 0) return;
    for (const auto& part : m_spec.keys[static_cast<std::size_t>(keyIndex)].parts) {
        const auto field = static_cast<std::size_t>(m_spec.fieldIndex(part.field));
        m_cursor->anchorValues.push_back(normalised(m_spec.fields[field], m_record[field]));
    }
}

// Uses a statement of its own rather than the cache, so it does not disturb a read sequence. Any
// step failure ends the pass with that status.
Status Table::forEachValue(int keyIndex, int fieldIndex,
                           const std::function<void(const Value&)>& visit) {
    const auto& field = m_spec.fields[static_cast<std::size_t>(fieldIndex)];
    Statement query(m_file->handle(), "SELECT " + detail::quoted(field.name) + " FROM " +
                                          detail::quoted(m_spec.name) + " ORDER BY " +
                                          detail::keyOrder(*m_file->handle(), m_spec, keyIndex));
    int rc;
    while ((rc = query.step()) == detail::kStepRow)
        visit(query.column(0, field.type));
    return rc == detail::kStepDone ? Status{} : m_file->handle()->status(rc);
}

Status Table::valueAtRank(int keyIndex, int fieldIndex, std::int64_t rank, Value& value) {
    const auto& field = m_spec.fields[static_cast<std::size_t>(fieldIndex)];
    Statement query(m_file->handle(), "SELECT " + detail::quoted(field.name) + " FROM " +
                                          detail::quoted(m_spec.name) + " ORDER BY " +
                                          detail::keyOrder(*m_file->handle(), m_spec, keyIndex) +
                                          " LIMIT 1 OFFSET ?1");
    // The rank is the offset: rank 0 is the first record and rank 100 the 101st.
    query.bindInt(1, rank);
    const int rc = query.step();
    if (rc == detail::kStepRow) {
        value = query.column(0, field.type);
        return {};
    }
    return rc == detail::kStepDone ? makeStatus(kNoMoreRecords) : m_file->handle()->status(rc);
}

Status Table::next() {
    return read(true);
}

Status Table::previous() {
    return read(false);
}

Status Table::read(bool forward) {
    Cursor& cursor = *m_cursor;
    // Records prefetched the other way lie on the wrong side of the anchor. The anchor stays on
    // the last record handed out, so the new direction reads from it.
    if (cursor.forward != forward) {
        cursor.prefetched.clear();
        cursor.forward = forward;
        cursor.pageSize = kFirstPage;
    }
    if (cursor.prefetched.empty()) {
        const std::string sql =
            detail::fetchSql(*m_file->handle(), m_spec, cursor.keyIndex, forward, cursor.anchor,
                             fieldsToRead(cursor.keyIndex));
        Statement& fetch = m_statements->get(m_file->handle(), sql);
        if (!fetch.valid()) return m_file->handle()->status(fetch.prepareResult());
        // n is the number of key parts. With key -1, n is 0: the position is ?1 and the page size
        // ?2. With a Start anchor no anchor values are bound.
        const std::size_t n =
            cursor.keyIndex < 0
                ? 0
                : m_spec.keys[static_cast<std::size_t>(cursor.keyIndex)].parts.size();
        for (std::size_t i = 0; i < cursor.anchorValues.size(); ++i)
            fetch.bind(static_cast<int>(i + 1), cursor.anchorValues[i]);
        fetch.bindInt(static_cast<int>(n + 1), cursor.anchorPosition);
        fetch.bindInt(static_cast<int>(n + 2), cursor.pageSize);
        int rc;
        while ((rc = fetch.step()) == detail::kStepRow) {
            cursor.prefetched.push_back(takeRecord(m_spec, fetch));
        }
        // Reset at once: a statement left open would keep other stations from writing.
        fetch.reset();
        if (rc != detail::kStepDone) return m_file->handle()->status(rc);
        // For example 32, 64, 128 and so on, until it stays at 1024.
        cursor.pageSize = std::min(cursor.pageSize * 2, kLargestPage);
        // An empty page leaves the anchor where it was, so a later call queries again and can find
        // records added since.
        if (cursor.prefetched.empty()) return makeStatus(kNoMoreRecords);
    }
    FetchedRecord& fetched = cursor.prefetched.front();
    m_record = std::move(fetched.row);
    m_position = fetched.position;
    m_revision = fetched.revision;
    cursor.prefetched.pop_front();
    // Moves the anchor onto the record just handed out, so the next page or a change of direction
    // starts beyond it.
    cursor.anchor = Anchor::AfterRecord;
    cursor.anchorPosition = m_position;
    cursor.anchorValues.clear();
    if (cursor.keyIndex >= 0)
        for (const auto& part : m_spec.keys[static_cast<std::size_t>(cursor.keyIndex)].parts)
            cursor.anchorValues.push_back(
                m_record[static_cast<std::size_t>(m_spec.fieldIndex(part.field))]);
    return {};
}

Status Table::readSingle(Statement& query) {
    const int rc = query.step();
    // The statement is reset on every path. On failure the buffer, position and revision keep
    // their old values.
    if (rc != detail::kStepRow) {
        query.reset();
        // Only the first row is taken.
        return rc == detail::kStepDone ? makeStatus(kRecordNotFound) : m_file->handle()->status(rc);
    }
    FetchedRecord fetched = takeRecord(m_spec, query);
    query.reset();
    m_record = std::move(fetched.row);
    m_position = fetched.position;
    m_revision = fetched.revision;
    return {};
}

// Reads through getByKey[keyIndex] with the buffer's key fields, normalised as in setKeyAt(). The
// read sequence is left as it was.
Status Table::get(int keyIndex) {
    Statement& query = m_statements->get(
        m_file->handle(), m_statements->getByKey[static_cast<std::size_t>(keyIndex)]);
    const auto& parts = m_spec.keys[static_cast<std::size_t>(keyIndex)].parts;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto field = static_cast<std::size_t>(m_spec.fieldIndex(parts[i].field));
        query.bind(static_cast<int>(i + 1), normalised(m_spec.fields[field], m_record[field]));
    }
    return readSingle(query);
}

Status Table::reget(Position position) {
    return regetWith(m_statements->byPosition, position);
}

Status Table::regetWith(const std::string& sql, Position position) {
    Statement& query = m_statements->get(m_file->handle(), sql);
    // The position is the statement's only parameter.
    query.bindInt(1, position);
    return readSingle(query);
}

std::int64_t Table::records() {
    Statement& query =
        m_statements->get(m_file->handle(), "SELECT count(*) FROM \"" + m_spec.name + "\"");
    // Any step result other than a row gives 0.
    const std::int64_t count = query.step() == detail::kStepRow ? query.columnInt(0) : 0;
    query.reset();
    return count;
}

} // namespace store
