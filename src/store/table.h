#pragma once

#include "store/data_file.h"
#include "store/status.h"
#include "store/table_spec.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace store {
namespace detail {
class Statement;
}

// Where a record lies in its table; stable for the record's life.
using Position = std::int64_t;

// A handle on one table of a data file with its own record buffer, current
// record and read sequence, as each window keeps for the tables it uses.
// Reads page through the table by key and hold no lock between calls, so
// other stations can write while a window browses.
class Table {
public:
    Table(std::shared_ptr<DataFile> file, const TableSpec& spec);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const TableSpec& spec() const { return m_spec; }
    DataFile& file() { return *m_file; }
    // The record buffer: one value per declared field.
    Row& record() { return m_record; }
    const Row& record() const { return m_record; }
    // Blanks the buffer (no current record afterwards).
    void clear();

    // Read sequence by key `keyIndex` (-1: record order): next() starts at the first
    // record, previous() at the last.
    void setKey(int keyIndex);
    // Read sequence at the key value held in the buffer: next() reads the first record
    // whose key is not less than it, previous() the last one not greater.
    void setKeyAt(int keyIndex);
    // Read sequence by key `keyIndex` around the current record: next() reads the
    // records after it, previous() those before it.
    void setKeyAtCurrent(int keyIndex);
    // Calls `visit` with field `fieldIndex` of every record in key order, in one
    // pass (tagging every part, say); far faster than reading whole records.
    Status forEachValue(int keyIndex, int fieldIndex,
                        const std::function<void(const Value&)>& visit);
    // Field `fieldIndex` of the record at `rank` (0: the first) in key order, without
    // reading the ones before it: where to split a table into slices read apart.
    // kNoMoreRecords past the end.
    Status valueAtRank(int keyIndex, int fieldIndex, std::int64_t rank, Value& value);
    // From now on next() and previous() fill only these fields and leave the others
    // blank: a pass over a whole table that needs a few fields reads far less. None
    // given: every field again.
    void readOnly(const std::vector<std::string>& fieldNames);
    // Reads the next / previous record into the buffer; kNoMoreRecords at the end.
    Status next();
    Status previous();
    // Reads the first record whose key fields equal the buffer's; kRecordNotFound when none.
    Status get(int keyIndex);
    // Position of the current record, 0 when there is none.
    Position position() const { return m_position; }
    // Re-reads a record by position; kRecordNotFound when it was deleted.
    Status reget(Position position);
    std::int64_t records();

    // Adds the buffer as a new record; kDuplicateKey (with the key's name) when a
    // unique key already holds its value.
    Status add();
    // Adds the buffer, or, when unique key `keyIndex` already holds its value,
    // writes only `fields` of the buffer over that record in one write (bulk
    // imports). Only fields whose values change are written (a record that would not
    // change is not written at all): which of the fields some key covers change is
    // read first, so that only the keys of changed values are rewritten.
    // `added` tells which happened, `changed` (when given) whether the record was
    // added or some field of it written; an updated record does not become the current one.
    Status addOrUpdate(int keyIndex, const std::vector<std::size_t>& fields, bool& added,
                       bool* changed = nullptr);
    // Rewrites the current record from the buffer. After watch(): kChangedByOtherStation
    // when another station changed or deleted it since it was read.
    Status put();
    // Deletes the current record (watched as put()).
    Status erase();
    // Watches the current record: put() and erase() compare it with the stored one.
    void watch() { m_watching = true; }
    // Holds the current record for update: starts a write transaction (waiting at most
    // `waitMs`) and re-reads it. put(), erase() or release() end the hold.
    Status hold(int waitMs = kDefaultWaitMs);
    void release();

    // Bulk loading: dropKeys(), append() many records (inside file().begin()/commit()
    // batches), then buildKeys(). A crash in between leaves the keys missing, which
    // opening reports as kKeysNeedRebuilding.
    Status dropKeys();
    Status append();
    Status buildKeys();

private:
    struct Cursor;
    struct Statements;
    Status read(bool forward);
    Status readSingle(detail::Statement& query);
    Status regetWith(const std::string& sql, Position position);
    Status endHold(Status status);
    // Inserts the buffer as a new record; the key a duplicate breaks is named.
    Status insertRecord();
    void forgetPrefetch();
    // The fields readOnly() asked for and those of key `keyIndex` (none: every field).
    std::vector<bool> fieldsToRead(int keyIndex) const;

    std::shared_ptr<DataFile> m_file;
    TableSpec m_spec;
    Row m_record;
    std::vector<bool> m_readFields;
    Position m_position = 0;
    std::int64_t m_revision = 0;
    bool m_watching = false;
    bool m_holding = false;
    // The statements of each field list used, prepared once: a bulk job may switch
    // lists from one record to the next.
    struct UpsertStatements {
        bool prepared = false;
        std::vector<std::size_t> plain; // the fields no key covers
        std::vector<std::size_t> keyed; // the fields some key covers
        std::vector<std::size_t> bound; // the parameters of `differences`
        // Which keyed fields of the stored record differ from the buffer's (null
        // when the list has none).
        detail::Statement* differences = nullptr;
        // The upsert of the plain fields and of the keyed fields that differ, by
        // the set of those (bit n for keyed field n).
        std::map<std::uint64_t, detail::Statement*> upserts;
    };
    UpsertStatements& upsertStatements(int keyIndex, const std::vector<std::size_t>& fields);
    detail::Statement& upsertOf(int keyIndex, UpsertStatements& statements, std::uint64_t changed);
    // Which keyed fields of the stored record differ from the buffer's, `found` false
    // when the table holds no record of the buffer's key; SQLite's result code.
    int differingKeyedFields(UpsertStatements& statements, bool& found, std::uint64_t& changed);
    std::map<std::vector<std::size_t>, UpsertStatements> m_upserts;
    std::unique_ptr<Cursor> m_cursor;
    std::unique_ptr<Statements> m_statements;
};

} // namespace store
