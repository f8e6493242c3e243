#include "store/table_statements.h"

#include <sqlite3.h>

namespace store {
using detail::Statement;

namespace {

bool keyCovers(const TableSpec& spec, std::size_t field) {
    for (const auto& key : spec.keys)
        for (const auto& part : key.parts)
            if (part.field == spec.fields[field].name) return true;
    return false;
}

// The declared name of the unique key that SQLite's constraint message names
// ("UNIQUE constraint failed: CAT_FILE.CODE").
std::string violatedKey(const TableSpec& spec, const std::string& message) {
    for (std::size_t k = 0; k < spec.keys.size(); ++k) {
        const auto& key = spec.keys[k];
        if (!key.unique) continue;
        std::string columns;
        for (const auto& part : key.parts)
            columns += (columns.empty() ? "" : ", ") + spec.name + "." + part.field;
        if (message.size() >= columns.size() &&
            message.compare(message.size() - columns.size(), columns.size(), columns) == 0)
            return spec.qualifiedKeyName(static_cast<int>(k));
    }
    return {};
}

// The record's texts are borrowed: every caller steps and resets before it changes
// the record again.
void bindRecord(const TableSpec& spec, Row& record, Statement& statement) {
    for (std::size_t i = 0; i < spec.fields.size(); ++i) {
        record[i] = normalised(spec.fields[i], std::move(record[i]));
        statement.bindBorrowed(static_cast<int>(i + 1), record[i]);
    }
}

// Steps an insert or upsert that returns the record's position and revision (an
// upsert that left the record as it was returns none: `returned` says which).
int stepReturning(Statement& statement, std::int64_t& position, std::int64_t& revision,
                  bool* returned = nullptr) {
    int rc = statement.step();
    if (returned) *returned = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW) {
        position = statement.columnInt(0);
        revision = statement.columnInt(1);
        rc = statement.step();
    }
    statement.reset();
    return rc;
}

// `field` and the fields of key `keyIndex`: the parameters of its keyed update.
std::vector<std::size_t> withKeyFields(const TableSpec& spec, int keyIndex, std::size_t field) {
    std::vector<std::size_t> fields{field};
    for (const auto& part : spec.keys[static_cast<std::size_t>(keyIndex)].parts)
        fields.push_back(static_cast<std::size_t>(spec.fieldIndex(part.field)));
    return fields;
}

} // namespace

Status Table::add() {
    Status status = insertRecord();
    if (status) forgetPrefetch();
    return status;
}

Status Table::insertRecord() {
    Statement& insert = m_statements->get(m_file->handle(), m_statements->insert);
    bindRecord(m_spec, m_record, insert);
    const int rc = stepReturning(insert, m_position, m_revision);
    if (rc == SQLITE_DONE) return {};
    Status status = detail::sqliteStatus(m_file->handle(), rc);
    if (status.code == kDuplicateKey)
        status.keyName = violatedKey(m_spec, sqlite3_errmsg(m_file->handle()));
    return status;
}

Status Table::addOrUpdate(int keyIndex, const std::vector<std::size_t>& fields, bool& added,
                          bool* changed) {
    sqlite3* db = m_file->handle();
    // Prepared once per field list: a bulk job calls this for every record, and
    // each statement is reset after its step and fully bound before the next.
    UpsertStatements& statements = m_upserts[fields];
    if (!statements.upsert) {
        std::vector<std::size_t> plain;
        for (const std::size_t field : fields)
            if (keyCovers(m_spec, field))
                statements.keyedUpdates.emplace_back(
                    &m_statements->get(db,
                                       detail::changedFieldsUpdateSql(m_spec, keyIndex, {field})),
                    withKeyFields(m_spec, keyIndex, field));
            else
                plain.push_back(field);
        statements.upsert = &m_statements->get(db, detail::upsertSql(m_spec, keyIndex, plain));
    }
    bindRecord(m_spec, m_record, *statements.upsert);
    bool returned = false;
    const int rc = stepReturning(*statements.upsert, m_position, m_revision, &returned);
    forgetPrefetch();
    if (rc != SQLITE_DONE) {
        Status status = detail::sqliteStatus(db, rc);
        if (status.code == kDuplicateKey) status.keyName = violatedKey(m_spec, sqlite3_errmsg(db));
        return status;
    }
    added = returned && m_revision == 0;
    if (changed) *changed = returned;
    if (added) return {};
    for (const auto& [keyedUpdate, bound] : statements.keyedUpdates) {
        for (const std::size_t i : bound)
            keyedUpdate->bindBorrowed(static_cast<int>(i + 1), m_record[i]);
        const int updated = keyedUpdate->step();
        keyedUpdate->reset();
        if (updated != SQLITE_DONE) return detail::sqliteStatus(db, updated);
        if (changed && sqlite3_changes(db) > 0) *changed = true;
    }
    return {};
}

Status Table::put() {
    if (m_position == 0) return endHold(makeStatus(kNoMoreRecords, "no current record"));
    const bool watched = m_watching;
    m_watching = false;
    Statement& update = m_statements->get(m_file->handle(), m_statements->update[watched]);
    bindRecord(m_spec, m_record, update);
    const int n = static_cast<int>(m_spec.fields.size());
    update.bindInt(n + 1, m_position);
    if (watched) update.bindInt(n + 2, m_revision);
    const int rc = update.step();
    if (rc == SQLITE_ROW) {
        m_revision = update.columnInt(0);
        update.step();
        update.reset();
        forgetPrefetch();
        return endHold({});
    }
    update.reset();
    if (rc != SQLITE_DONE) {
        Status status = detail::sqliteStatus(m_file->handle(), rc);
        if (status.code == kDuplicateKey)
            status.keyName = violatedKey(m_spec, sqlite3_errmsg(m_file->handle()));
        return endHold(status);
    }
    return endHold(makeStatus(watched ? kChangedByOtherStation : kRecordNotFound));
}

Status Table::erase() {
    if (m_position == 0) return endHold(makeStatus(kNoMoreRecords, "no current record"));
    const bool watched = m_watching;
    m_watching = false;
    Statement& remove = m_statements->get(m_file->handle(), m_statements->remove[watched]);
    remove.bindInt(1, m_position);
    if (watched) remove.bindInt(2, m_revision);
    const int rc = remove.step();
    remove.reset();
    if (rc != SQLITE_DONE) return endHold(detail::sqliteStatus(m_file->handle(), rc));
    if (sqlite3_changes(m_file->handle()) == 0)
        return endHold(makeStatus(watched ? kChangedByOtherStation : kRecordNotFound));
    m_position = 0;
    forgetPrefetch();
    return endHold({});
}

Status Table::hold(int waitMs) {
    if (m_position == 0) return makeStatus(kNoMoreRecords, "no current record");
    if (!m_holding) {
        if (Status status = m_file->begin(waitMs); !status) return status;
        m_holding = true;
    }
    const std::int64_t revisionRead = m_revision;
    Status status = reget(m_position);
    if (!status) return endHold(status);
    // Holding keeps watching the copy that was read before the hold.
    if (m_watching) m_revision = revisionRead;
    return {};
}

void Table::release() {
    endHold({});
}

Status Table::endHold(Status status) {
    if (!m_holding) return status;
    m_holding = false;
    if (!status) {
        m_file->rollback();
        return status;
    }
    return m_file->commit();
}

Status Table::dropKeys() {
    return m_file->dropKeys(m_spec);
}

Status Table::append() {
    return insertRecord();
}

Status Table::buildKeys() {
    return m_file->buildKeys(m_spec);
}

} // namespace store
