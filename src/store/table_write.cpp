/*
 * Writes the current record of a Table: insert, update, delete, upsert on a unique key, and holds
 * that wrap a change in a transaction. Each write normalises m_record to its stored form and binds
 * it by field number into a statement cached in m_statements. It then reads the position and
 * revision back into m_position and m_revision. m_watching makes update and delete check the
 * revision, and put and erase end through endHold, which commits or rolls back a hold's
 * transaction. Upserts first ask which keyed fields differ, then run a statement that writes only
 * those, cached per field list and change mask.
 */
#include "store/schema_sql.h"
#include "store/table_statements.h"

#include <algorithm>

namespace store {
using detail::Statement;

namespace {

// True when any key of the table includes the field, not only the key the upsert matches on.
bool keyCovers(const TableSpec& spec, std::size_t field) {
    for (const auto& key : spec.keys)
        for (const auto& part : key.parts)
            if (part.field == spec.fields[field].name) return true;
    return false;
}

// The declared name of the unique key that the engine's constraint message names: by
// its columns ("UNIQUE constraint failed: CAT_FILE.CODE") or by its index
// ("... violates unique constraint "CAT_FILE_K_CODE"").
std::string violatedKey(const TableSpec& spec, const std::string& message) {
    for (std::size_t k = 0; k < spec.keys.size(); ++k) {
        const auto& key = spec.keys[k];
        if (!key.unique) continue;
        std::string columns;
        for (const auto& part : key.parts)
            columns += (columns.empty() ? "" : ", ") + spec.name + "." + part.field;
        // The column list must be the message's tail.
        const bool byColumns =
            message.size() >= columns.size() &&
            message.compare(message.size() - columns.size(), columns.size(), columns) == 0;
        if (byColumns ||
            message.find(detail::quoted(detail::indexName(spec, key))) != std::string::npos)
            return spec.qualifiedKeyName(static_cast<int>(k));
    }
    // Empty when no unique key matches; otherwise the first match in declaration order wins.
    return {};
}

// The record's values as stored: every statement binds them after this.
void normaliseRecord(const TableSpec& spec, Row& record) {
    // The record must have an entry per field. It is changed in place, so after a write m_record
    // holds the stored forms.
    for (std::size_t i = 0; i < spec.fields.size(); ++i)
        record[i] = normalised(spec.fields[i], std::move(record[i]));
}

// The record's texts are borrowed: every caller steps and resets before it changes
// the record again.
void bindNormalised(const TableSpec& spec, const Row& record, Statement& statement) {
    for (std::size_t i = 0; i < spec.fields.size(); ++i)
        statement.bindBorrowed(static_cast<int>(i + 1), record[i]);
}

void bindRecord(const TableSpec& spec, Row& record, Statement& statement) {
    normaliseRecord(spec, record);
    bindNormalised(spec, record, statement);
}

// Steps an insert or upsert that returns the record's position and revision (an
// upsert that left the record as it was returns none: `returned` says which).
int stepReturning(Statement& statement, std::int64_t& position, std::int64_t& revision,
                  bool* returned = nullptr) {
    int rc = statement.step();
    // Read before the second step, which never returns a row.
    if (returned) *returned = rc == detail::kStepRow;
    if (rc == detail::kStepRow) {
        position = statement.columnInt(0);
        revision = statement.columnInt(1);
        // This step finishes the statement, and its code, normally done, is what the caller sees.
        rc = statement.step();
    }
    // Reset on every path, so the statement is finished before the record is next changed.
    statement.reset();
    return rc;
}

// The width in bits of the uint64_t change mask.
constexpr std::size_t kMaskBits = 64;

} // namespace

Status Table::add() {
    Status status = insertRecord();
    // Only a successful add forgets the prefetch; append leaves it.
    if (status) forgetPrefetch();
    return status;
}

Status Table::insertRecord() {
    Statement& insert = m_statements->get(m_file->handle(), m_statements->insert);
    bindRecord(m_spec, m_record, insert);
    // On success, m_position and m_revision describe the new record.
    const int rc = stepReturning(insert, m_position, m_revision);
    if (rc == detail::kStepDone) return {};
    Status status = m_file->handle()->status(rc);
    if (status.code == kDuplicateKey)
        status.keyName = violatedKey(m_spec, m_file->handle()->errorMessage());
    return status;
}

// A keyed field is written only when its value changes, so that an unchanged key is not
// rewritten; reading which ones change first lets one statement write the record once.
Status Table::addOrUpdate(int keyIndex, const std::vector<std::size_t>& fields, bool& added,
                          bool* changed) {
    detail::Connection* db = m_file->handle();
    UpsertStatements& statements = upsertStatements(keyIndex, fields);
    // Normalised once, so the differences query and the upsert bind the same values.
    normaliseRecord(m_spec, m_record);
    bool found = false;
    std::uint64_t changedKeys = 0;
    // The differences query exists only when some written field belongs to a key.
    if (statements.differences)
        if (const int rc = differingKeyedFields(statements, found, changedKeys);
            rc != detail::kStepOk)
            return db->status(rc);
    // The mask chooses which keyed fields the upsert writes.
    Statement& upsert = upsertOf(keyIndex, statements, changedKeys);
    bindNormalised(m_spec, m_record, upsert);
    bool returned = false;
    const int rc = stepReturning(upsert, m_position, m_revision, &returned);
    // The prefetch is forgotten after the step, whether it succeeded or not.
    forgetPrefetch();
    if (rc != detail::kStepDone) {
        Status status = db->status(rc);
        if (status.code == kDuplicateKey) status.keyName = violatedKey(m_spec, db->errorMessage());
        return status;
    }
    // Added only when a row came back with revision 0; an update returns the incremented revision.
    added = returned && m_revision == 0;
    // Another station added the record between the two statements (outside a
    // transaction): its keyed fields are compared again.
    if (statements.differences && !found && !added)
        return addOrUpdate(keyIndex, fields, added, changed);
    // True for an add or an update, false when the conflict left the record as it was.
    if (changed) *changed = returned;
    return {};
}

Table::UpsertStatements& Table::upsertStatements(int keyIndex,
                                                 const std::vector<std::size_t>& fields) {
    // Cached by the field list alone. The first call splits the fields and prepares the
    // differences query.
    UpsertStatements& statements = m_upserts[fields];
    if (statements.prepared) return statements;
    for (const std::size_t field : fields)
        (keyCovers(m_spec, field) ? statements.keyed : statements.plain).push_back(field);
    if (!statements.keyed.empty()) {
        statements.differences = &m_statements->get(
            m_file->handle(),
            detail::differencesSql(*m_file->handle(), m_spec, keyIndex, statements.keyed));
        // The key's own fields are bound as well, because differencesSql locates the record
        // through them by field number. A field in both lists is bound twice with the same value.
        statements.bound = statements.keyed;
        for (const auto& part : m_spec.keys[static_cast<std::size_t>(keyIndex)].parts)
            statements.bound.push_back(static_cast<std::size_t>(m_spec.fieldIndex(part.field)));
    }
    statements.prepared = true;
    return statements;
}

// Keyed fields past the mask's bits are always written.
Statement& Table::upsertOf(int keyIndex, UpsertStatements& statements, std::uint64_t changed) {
    // One slot per change mask, null until first requested; it points into m_statements' cache.
    Statement*& upsert = statements.upserts[changed];
    if (upsert) return *upsert;
    std::vector<std::size_t> written = statements.plain;
    for (std::size_t k = 0; k < statements.keyed.size(); ++k)
        if (k >= kMaskBits || (changed >> k & 1) != 0) written.push_back(statements.keyed[k]);
    upsert = &m_statements->get(m_file->handle(),
                                detail::upsertSql(*m_file->handle(), m_spec, keyIndex, written));
    return *upsert;
}

int Table::differingKeyedFields(UpsertStatements& statements, bool& found, std::uint64_t& changed) {
    Statement& differences = *statements.differences;
    for (const std::size_t i : statements.bound)
        differences.bindBorrowed(static_cast<int>(i + 1), m_record[i]);
    const int rc = differences.step();
    // When no record holds the key, the mask stays 0, so the upsert writes no keyed field; the
    // retry in addOrUpdate covers a conflict then.
    found = rc == detail::kStepRow;
    changed = 0;
    if (found)
        for (std::size_t k = 0; k < std::min(statements.keyed.size(), kMaskBits); ++k)
            if (differences.columnInt(static_cast<int>(k)) != 0) changed |= std::uint64_t{1} << k;
    differences.reset();
    // A row and done both count as success; any other code is passed through.
    return rc == detail::kStepRow || rc == detail::kStepDone ? detail::kStepOk : rc;
}

Status Table::put() {
    // Without a current record there is nothing to update, and an open hold is rolled back.
    if (m_position == 0) return endHold(makeStatus(kNoMoreRecords, "no current record"));
    const bool watched = m_watching;
    // The watch is used up by this call, whatever its outcome.
    m_watching = false;
    Statement& update = m_statements->get(m_file->handle(), m_statements->update[watched]);
    bindRecord(m_spec, m_record, update);
    // The position follows the n field parameters, and the revision after it.
    const int n = static_cast<int>(m_spec.fields.size());
    update.bindInt(n + 1, m_position);
    if (watched) update.bindInt(n + 2, m_revision);
    int rc = update.step();
    // A row comes back only when the WHERE matched.
    const bool found = rc == detail::kStepRow;
    if (found) {
        m_revision = update.columnInt(0);
        // The statement ends (and, outside a transaction, commits) only with this step.
        rc = update.step();
    }
    update.reset();
    // Success commits an open hold.
    if (found && rc == detail::kStepDone) {
        forgetPrefetch();
        return endHold({});
    }
    if (rc != detail::kStepDone) {
        Status status = m_file->handle()->status(rc);
        if (status.code == kDuplicateKey)
            status.keyName = violatedKey(m_spec, m_file->handle()->errorMessage());
        return endHold(status);
    }
    // No row and no error: the position is gone, or, when watched, the revision has moved on.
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
    if (rc != detail::kStepDone) return endHold(m_file->handle()->status(rc));
    // No error but nothing deleted: the position or, when watched, the revision did not match.
    if (m_file->handle()->changes() == 0)
        return endHold(makeStatus(watched ? kChangedByOtherStation : kRecordNotFound));
    // With no current record left, a following put or erase reports kNoMoreRecords.
    m_position = 0;
    forgetPrefetch();
    return endHold({});
}

Status Table::hold(int waitMs) {
    if (m_position == 0) return makeStatus(kNoMoreRecords, "no current record");
    // The first hold opens the transaction; later holds reuse it until endHold.
    if (!m_holding) {
        if (Status status = m_file->begin(waitMs); !status) return status;
        m_holding = true;
    }
    // Kept so that a watched put compares against the first read. A change made between that read
    // and the hold then fails with kChangedByOtherStation.
    const std::int64_t revisionRead = m_revision;
    Status status = regetWith(m_statements->holdByPosition, m_position);
    // A failed re-read rolls back the transaction this hold keeps.
    if (!status) return endHold(status);
    // Holding keeps watching the copy that was read before the hold.
    if (m_watching) m_revision = revisionRead;
    return {};
}

void Table::release() {
    // Ends the hold by committing, since an empty status counts as success.
    endHold({});
}

Status Table::endHold(Status status) {
    // Without a hold the status passes through untouched.
    if (!m_holding) return status;
    m_holding = false;
    if (!status) {
        // The rollback's own result is not reported; the caller's failure is returned.
        m_file->rollback();
        return status;
    }
    // On success the commit's status is returned, so a failed commit still surfaces.
    return m_file->commit();
}

Status Table::dropKeys() {
    return m_file->dropKeys(m_spec);
}

Status Table::append() {
    // Unlike add, the prefetch is kept.
    return insertRecord();
}

Status Table::buildKeys() {
    return m_file->buildKeys(m_spec);
}

} // namespace store
