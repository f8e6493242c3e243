#pragma once

#include "store/status.h"
#include "store/table_spec.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace store {
namespace detail {
class Connection;
}

enum class OpenMode { Shared, Exclusive };

// How long a write waits for another station before it gives up.
inline constexpr int kDefaultWaitMs = 5000;

// One data file (a price file or a system file) with its own connection: a SQLite
// database on disk in rollback-journal mode, so it works on a network share, or, for a
// data folder placed in a database server (data_place.h), a schema of that database
// named after the file. Every window or job opens its own; nothing here is shared
// between threads.
class DataFile {
public:
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // Opens an existing file. Fails with kFileNotFound when it is missing,
    // kInvalidDataFile when it is not a data file or is truncated (the file is
    // left as it is), kAccessDenied when another station holds it exclusively.
    static Status open(const std::string& path, OpenMode mode, std::shared_ptr<DataFile>& out);
    // What a new file holds when it takes its name (its tables, first records).
    using Filling = std::function<Status(const std::shared_ptr<DataFile>&)>;
    // Creates a new data file, opened shared in `out`. It is made whole beside `path`,
    // filled by `fill` when given, and then takes its name at once: a station opening
    // it never finds it half made, and of stations creating it at once one makes it.
    // Fails with kAccessDenied when `path` exists (also when another station was first).
    static Status create(const std::string& path, std::shared_ptr<DataFile>& out,
                         const Filling& fill = {});

    // True when a data file `path` exists, whole or not (a file on disk, a schema of
    // the database); false also when the database cannot be reached.
    static bool exists(const std::string& path);

    // What was done to data files as files, each engine its own way (a schema dropped,
    // renamed or copied in one transaction on a database server). remove() drops `path`
    // and what belongs to it, and is no error when there is none. replace() gives `from`
    // the name `to`, replacing a file of that name at once: who opens `to` finds the one
    // or the other whole; `point` names the step for the fault tests. copy() makes `to`,
    // which must not exist, a whole copy of `from`, which no station is writing.
    static Status remove(const std::string& path);
    static Status replace(const std::string& from, const std::string& to, const char* point);
    static Status copy(const std::string& from, const std::string& to);

    const std::string& path() const { return m_path; }

    // kOk when `spec` is in the file as declared; kFileNotFound when the table is
    // absent; kLayoutDiffers when it was created from another declaration;
    // kKeysNeedRebuilding when a key is missing (an interrupted append or a repair).
    Status checkTable(const TableSpec& spec);
    Status createTable(const TableSpec& spec);
    // Builds every missing key of `spec`; kDuplicateKey when a unique key cannot be built.
    Status buildKeys(const TableSpec& spec);
    // Drops the keys of `spec` for a bulk append.
    Status dropKeys(const TableSpec& spec);
    // Where a field of a converted or appended table takes its value from: the earlier
    // table's column `fromField` (the field's own name when empty), or `constant`, or the
    // texts of the `group` fields joined, each but the last padded to its declared width
    // (a description kept as two fields, say). `characters`, when not 0, keeps only that
    // many characters of the text.
    struct FieldSource {
        std::string fromField;
        std::optional<Value> constant = {};
        std::vector<std::string> group = {};
        int characters = 0;
    };
    // Called during a conversion with the records done and in all; false stops it.
    using ConversionProgress = std::function<bool(std::int64_t done, std::int64_t total)>;
    // Rewrites table `spec.name` of this file in the layout `spec`, in one
    // transaction: each field takes the earlier column of the same name (cut to its
    // width; blank or 0 when there is none) unless `sources` says otherwise; records
    // keep their positions; the keys are built at the end. On any failure or a stop
    // the file is left exactly as it was.
    Status convertTable(const TableSpec& spec, const std::map<std::string, FieldSource>& sources,
                        const ConversionProgress& progress);
    // What appendFrom() has done so far.
    struct AppendCounts {
        std::int64_t read = 0, added = 0, total = 0;
        std::string lastKey; // the key value of the last record read
        bool stopped = false;
        // The distinct non-blank starts of each collected field.
        std::vector<std::set<std::string>> starts;
    };
    using AppendProgress = std::function<bool(const AppendCounts&)>;
    // Appends to table `spec` of this file, which must be empty, the records of table
    // `from` of the data file at `fromPath`, in the order of `from`'s one-field key
    // `fromKey`, each field filled as `sources` says (as in convertTable); records are
    // numbered from 1 in that order. A record whose clustering key would be blank or is
    // already held (trailing blanks do not count) is left out. One transaction, without
    // key upkeep (the caller drops the keys first and builds them after), for a file no
    // other station uses yet; a stop of the progress appends nothing. The starts (field,
    // characters) of `collect` are those of the records appended: the codes they use.
    Status appendFrom(const std::string& fromPath, const TableSpec& from, int fromKey,
                      const TableSpec& spec, const std::map<std::string, FieldSource>& sources,
                      const std::vector<std::pair<std::string, int>>& collect,
                      const AppendProgress& progress, AppendCounts& counts);
    // From now on, through this connection, every change of one of `fields` of table
    // `spec` adds a row per changed field to table `history` of this file: the record's
    // CODE, when it CHANGED (local "yyyy-mm-dd hh:mm:ss"), the SOURCE and STATION given,
    // the FIELD's name and its OLD and NEW value. Called again, it changes the source;
    // an empty `source` stops the recording.
    Status keepChanges(const TableSpec& spec, const std::vector<std::string>& fields,
                       const TableSpec& history, const std::string& source,
                       const std::string& station);
    // Deletes the rows of `history` that CHANGED before `cutoff` ("yyyy-mm-dd").
    Status forgetChangesBefore(const TableSpec& history, const std::string& cutoff);
    // A search index over table `spec`: the code field `codeField` compared without
    // case, blanks, dashes and dots (an expression index of SQLite's own functions, so
    // other tools can still write the file), and the words of `textField` in a
    // full-text index that triggers keep current whoever writes the table. Built at
    // once when missing or incomplete; kept as it is when whole.
    struct SearchIndex {
        std::string codeField, textField;
    };
    Status keepSearchIndex(const TableSpec& spec, const SearchIndex& index);
    // Drops the search index of `spec` for a bulk append, as dropKeys() the keys:
    // keepSearchIndex() builds it again at once from the records appended.
    Status dropSearchIndex(const TableSpec& spec);
    // Whether the whole search index of `spec` is in the file.
    Status findSearchIndex(const TableSpec& spec, const SearchIndex& index, bool& exists);
    // The positions of up to `limit` records whose code, compared as the index does,
    // starts with `codePrefix` (already upper case, without blanks, dashes and dots), in
    // that order.
    Status findCodePrefix(const TableSpec& spec, const SearchIndex& index,
                          const std::string& codePrefix, int limit,
                          std::vector<std::int64_t>& positions);
    // The positions of up to `limit` records where every one of `wordStarts` starts a
    // word of the text field, in record order.
    Status findWordStarts(const TableSpec& spec, const SearchIndex& index,
                          const std::vector<std::string>& wordStarts, int limit,
                          std::vector<std::int64_t>& positions);
    // The declaration a table was created from, as stored in the file ("" when unknown).
    std::string storedDeclaration(const std::string& tableName);

    // Removes a table with its keys and layout entry (upgrades and work files).
    Status dropTable(const std::string& tableName);
    // The layout version stored for a table (0 when none), and its update.
    int layoutVersion(const std::string& tableName);
    Status setLayoutVersion(const std::string& tableName, int version);
    // True when this store made the file (it holds the store's layout table): a
    // database of another program is not one.
    bool isStoreFile();
    bool hasTable(const std::string& name);
    // The same with the store's status, for callers that must not take a failed read for
    // "no such table".
    Status findTable(const std::string& name, bool& exists);
    // Table names in the file (without the store's own tables).
    std::vector<std::string> tableNames();

    // Starts a write transaction, waiting at most `waitMs` for other stations.
    // Nested calls only count; the outermost commit writes.
    Status begin(int waitMs = kDefaultWaitMs);
    Status commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }

    // Long sequential reads (listings, exports) run faster with quick scan on: the
    // file is mapped into memory and read without copying. Off again after.
    void setQuickScan(bool on);
    // Bulk jobs (imports) keep far more pages in memory, so that a batch that
    // touches pages all over a large file writes each of them once, and their
    // statement journals too; and they pause between a commit and the next begin, so
    // that other stations get the file between their transactions.
    void useBulkCache();

    // A number that changes whenever another connection or process commits a change
    // to this file (not for this connection's own changes).
    std::int64_t changeCounter();

    // For the store's own classes only.
    detail::Connection* handle() const { return m_db.get(); }

private:
    // findWordStarts() on the database server, without a word index.
    Status findServerWordStarts(const TableSpec& spec, const SearchIndex& index,
                                const std::vector<std::string>& wordStarts, int limit,
                                std::vector<std::int64_t>& positions);
    DataFile(std::string path, std::unique_ptr<detail::Connection> db);
    static Status openFile(const std::string& path, OpenMode mode, std::shared_ptr<DataFile>& out);
    static Status createFile(const std::string& path, std::shared_ptr<DataFile>& out,
                             const Filling& fill);
    static Status openInDatabase(const std::string& path, OpenMode mode,
                                 std::shared_ptr<DataFile>& out);
    static Status createInDatabase(const std::string& path, std::shared_ptr<DataFile>& out,
                                   const Filling& fill);
    void owePause();
    void pauseForOtherStations();

    std::string m_path;
    std::unique_ptr<detail::Connection> m_db;
    int m_depth = 0;
    bool m_bulk = false;
    bool m_bulkPauses = false; // the engine locks the whole file: a bulk job pauses
    std::chrono::steady_clock::time_point m_begun;
    std::chrono::milliseconds m_heldSincePause{0}; // a bulk job's locked time since its long pause
    std::chrono::steady_clock::time_point m_pauseEnds; // a bulk job begins again from then on
    std::string m_changeTrigger; // the trigger keepChanges() made, "" when none
    bool m_triggerLost = false;  // it could not be made again: begin() tries before a write
    // Our own stations try every 2 ms and find a short pause. A plain SQLite client
    // sleeps up to 100 ms between tries and can miss pauses shorter than that for as
    // long as the job runs: once a second of holding the file, the pause outlasts its
    // sleep, so that it too waits well under 2 seconds.
    static constexpr int kBulkPauseMs = 8;
    static constexpr int kBulkLongPauseMs = 110;
    static constexpr std::chrono::milliseconds kBulkHoldBeforeLongPause{1000};
};

// A write transaction over several data files (an order header and its lines,
// say): either every file's changes are kept or none. Rolls back unless committed.
class Transaction {
public:
    Transaction(std::vector<DataFile*> files, int waitMs = kDefaultWaitMs);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // The outcome of starting: kFileLocked when the wait limit passed.
    const Status& status() const { return m_status; }
    Status commit();
    void rollback();

private:
    std::vector<DataFile*> m_files;
    std::size_t m_begun = 0;
    bool m_open = false;
    Status m_status;
};

} // namespace store
