/*
 * Gives DataFile a search over one table by code prefix and by word starts. In a SQLite file the
 * words live in an fts5 external-content table whose rowid is _pos, kept in step by three
 * triggers, and codes are found through an expression index on the normalised code.
 * keepSearchIndex builds these five parts in one transaction, and findSearchIndex checks that each
 * is there. On any other connection nothing is built: findSearchIndex reports the index present,
 * and the finds read the table with starts_with and LIKE instead. A successful find replaces
 * positions with at most limit record positions.
 */
#include "store/connection.h"
#include "store/data_file.h"
#include "store/schema_sql.h"
#include "store/sqlite_connection.h"

namespace store {
using detail::execute;
using detail::quoted;

namespace {

std::string wordsTable(const TableSpec& spec) {
    return spec.name + "_WORDS";
}

std::string codeIndexName(const TableSpec& spec) {
    return spec.name + "_CODE_SEARCH";
}

// The order is used by position in wordTriggersSql: insert, update, delete.
const char* const kTriggerSuffixes[] = {"_words_insert", "_words_update", "_words_delete"};

// The code as the search compares it; the same text in the index and in the query,
// so that SQLite takes the index for the range.
std::string searchCode(const std::string& codeField) {
    // Example: the code 'ab-1.2 c' becomes 'AB12C'. The code index is built on this exact
    // expression, so a query written with it can use that index.
    return "upper(replace(replace(replace(" + quoted(codeField) + ", ' ', ''), '-', ''), '.', ''))";
}

std::vector<std::string> wordTriggersSql(const TableSpec& spec, const std::string& textField) {
    const std::string table = quoted(spec.name);
    const std::string words = quoted(wordsTable(spec));
    const std::string text = quoted(textField);
    // An external-content fts5 table removes a row's words only through the special 'delete'
    // insert, given the old rowid and the old text.
    const std::string add =
        "INSERT INTO " + words + " (rowid, " + text + ") VALUES (NEW._pos, NEW." + text + ");";
    const std::string remove = "INSERT INTO " + words + " (" + words + ", rowid, " + text +
                               ") VALUES ('delete', OLD._pos, OLD." + text + ");";
    auto create = [&spec](const char* suffix) {
        return "CREATE TRIGGER " + quoted(spec.name + suffix);
    };
    // A record added by an outside tool gets its position from a trigger of its own,
    // an update of _pos: its words are added then.
    return {create(kTriggerSuffixes[0]) + " AFTER INSERT ON " + table +
                " FOR EACH ROW WHEN NEW._pos IS NOT NULL BEGIN " + add + " END",
            create(kTriggerSuffixes[1]) + " AFTER UPDATE OF " + text + ", _pos ON " + table +
                " FOR EACH ROW WHEN NEW." + text + " IS NOT OLD." + text +
                " OR NEW._pos IS NOT OLD._pos BEGIN INSERT INTO " + words + " (" + words +
                ", rowid, " + text + ") SELECT 'delete', OLD._pos, OLD." + text +
                " WHERE OLD._pos IS NOT NULL; " + add + " END",
            create(kTriggerSuffixes[2]) + " AFTER DELETE ON " + table +
                " FOR EACH ROW WHEN OLD._pos IS NOT NULL BEGIN " + remove + " END"};
}

// Whether `name` of `type` is in the file.
Status findSchemaEntry(detail::Connection* db, const std::string& type, const std::string& name,
                       bool& exists) {
    // The type is checked as well as the name, since a table, trigger or index could share a name.
    detail::Statement query(db, "SELECT 1 FROM sqlite_master WHERE type = ?1 AND name = ?2");
    query.bind(1, type);
    query.bind(2, name);
    const int rc = query.step();
    // Any step result other than a row or done is an error; otherwise one row means the entry
    // exists.
    if (rc != detail::kStepRow && rc != detail::kStepDone) return db->status(rc);
    exists = rc == detail::kStepRow;
    return {};
}

Status readPositions(detail::Connection* db, detail::Statement& query,
                     std::vector<std::int64_t>& positions) {
    positions.clear();
    int rc;
    // Column 0 holds the position in every query passed here.
    while ((rc = query.step()) == detail::kStepRow)
        positions.push_back(query.columnInt(0));
    query.reset();
    // The loop stops on the first non-row result: done is success, and anything else is returned
    // as the step's error.
    return rc == detail::kStepDone ? Status{} : db->status(rc);
}

// The word index lives in SQLite's full-text tables; a file on the database server is
// searched without an index of its own for now (the same matches, read through).
bool hasWordIndex(detail::Connection* db) {
    // The connection's concrete type decides, so each SQLite connection takes the index paths and
    // every other kind takes the server paths.
    return dynamic_cast<detail::SqliteConnection*>(db) != nullptr;
}

// The server's words: every start must begin a word of the text, as the word index finds.
std::string serverWordMatch(const std::string& textField, std::size_t starts) {
    // Example: two starts on NAME give (' ' || upper("NAME")) LIKE ('% ' || upper(?1) || '%') AND
    // the same with ?2. The added leading space lets a word at the very start of the text match,
    // and the '% ' means a start must follow a space.
    std::string where;
    for (std::size_t n = 1; n <= starts; ++n)
        where += (n == 1 ? "" : " AND ") + std::string("(' ' || upper(") + quoted(textField) +
                 ")) LIKE ('% ' || upper(?" + std::to_string(n) + ") || '%')";
    return where;
}

// "FUEL"* AND "FILT"*: each start as a quoted prefix, so no typed character is
// taken for the query language.
std::string matchExpression(const std::vector<std::string>& wordStarts) {
    // Example: {fuel, "", fi"lt} gives "fuel"* AND "fi""lt"*. Empty starts are skipped, and when
    // every start is empty the result is empty.
    std::string expression;
    for (const auto& start : wordStarts) {
        if (start.empty()) continue;
        std::string quotedStart = "\"";
        for (const char c : start)
            quotedStart += c == '"' ? std::string("\"\"") : std::string(1, c);
        expression += (expression.empty() ? "" : " AND ") + quotedStart + "\"*";
    }
    return expression;
}

} // namespace

Status DataFile::findSearchIndex(const TableSpec& spec, const SearchIndex&, bool& exists) {
    // On a server connection there is nothing to build, so the index counts as whole and
    // keepSearchIndex does nothing.
    exists = !hasWordIndex(m_db.get());
    if (exists) return {};
    bool found = false;
    // The check stops at the first missing part and leaves exists false, and then keepSearchIndex
    // rebuilds every part.
    if (Status status = findSchemaEntry(m_db.get(), "table", wordsTable(spec), found);
        !status || !found)
        return status;
    for (const char* suffix : kTriggerSuffixes)
        if (Status status = findSchemaEntry(m_db.get(), "trigger", spec.name + suffix, found);
            !status || !found)
            return status;
    // The code index is the last part, so its presence alone decides exists.
    if (Status status = findSchemaEntry(m_db.get(), "index", codeIndexName(spec), found); !status)
        return status;
    exists = found;
    return {};
}

Status DataFile::dropSearchIndex(const TableSpec& spec) {
    // Each DROP uses IF EXISTS, so a partly built index is removed as far as it goes; a failing
    // statement stops the list with the earlier drops already run.
    if (!hasWordIndex(m_db.get())) return {};
    std::vector<std::string> statements;
    for (const char* suffix : kTriggerSuffixes)
        statements.push_back("DROP TRIGGER IF EXISTS " + quoted(spec.name + suffix));
    statements.push_back("DROP TABLE IF EXISTS " + quoted(wordsTable(spec)));
    statements.push_back("DROP INDEX IF EXISTS " + quoted(codeIndexName(spec)));
    for (const auto& sql : statements)
        if (Status status = execute(m_db.get(), sql); !status) return status;
    return {};
}

Status DataFile::keepSearchIndex(const TableSpec& spec, const SearchIndex& index) {
    bool whole = false;
    // Returns at once when the index is whole, which is always so on a server connection.
    if (Status status = findSearchIndex(spec, index, whole); !status || whole) return status;
    if (Status status = begin(); !status) return status;
    std::vector<std::string> statements;
    // Leftover parts go first, since the CREATE TRIGGER and CREATE VIRTUAL TABLE statements below
    // have no IF NOT EXISTS and would fail on them.
    for (const char* suffix : kTriggerSuffixes)
        statements.push_back("DROP TRIGGER IF EXISTS " + quoted(spec.name + suffix));
    const std::string words = quoted(wordsTable(spec));
    statements.push_back("DROP TABLE IF EXISTS " + words);
    // content= makes fts5 read the text from the record table itself, with _pos as the rowid.
    // unicode61 with remove_diacritics 2 folds accents, and prefix='1' adds a one-character prefix
    // index.
    statements.push_back(
        "CREATE VIRTUAL TABLE " + words + " USING fts5(" + quoted(index.textField) +
        ", content=" + quoted(spec.name) +
        ", content_rowid='_pos', tokenize='unicode61 remove_diacritics 2', prefix='1')");
    for (auto& trigger : wordTriggersSql(spec, index.textField))
        statements.push_back(trigger);
    // 'rebuild' indexes every record already in the table; the triggers only cover changes made
    // from now on.
    statements.push_back("INSERT INTO " + words + " (" + words + ") VALUES ('rebuild')");
    statements.push_back("CREATE INDEX IF NOT EXISTS " + quoted(codeIndexName(spec)) + " ON " +
                         quoted(spec.name) + " (" + searchCode(index.codeField) + ")");
    // Any failure rolls back the transaction begun above, the drops included, instead of leaving a
    // half-built index.
    for (const auto& sql : statements)
        if (Status status = execute(m_db.get(), sql); !status) {
            rollback();
            return status;
        }
    return commit();
}

Status DataFile::findCodePrefix(const TableSpec& spec, const SearchIndex& index,
                                const std::string& codePrefix, int limit,
                                std::vector<std::int64_t>& positions) {
    const std::string code = searchCode(index.codeField);
    const bool sqlite = hasWordIndex(m_db.get());
    // SQLite compares text byte by byte, so a range serves the prefix from the index; the
    // server's collation may not, so it asks for the start itself.
    const std::string where =
        sqlite ? code + " >= ?1 AND " + code + " < ?2 ORDER BY " + code + " LIMIT ?3"
               : "starts_with(" + code + ", ?1) ORDER BY " + code + " LIMIT ?2";
    detail::Statement query(m_db.get(),
                            "SELECT _pos FROM " + quoted(spec.name) + " WHERE " + where);
    if (!query.valid()) return m_db->status(query.prepareResult());
    // The prefix is compared as given, so only a prefix already normalised like searchCode (upper
    // case, no spaces, hyphens or dots) can match. An empty prefix matches every code.
    query.bind(1, codePrefix);
    // Example: the prefix AB1 gives the range from AB1 up to AB1 followed by byte FF, which takes
    // in AB12C but not AB2.
    if (sqlite) {
        // Above every code that starts with the prefix: no UTF-8 text holds this byte.
        query.bind(2, codePrefix + "\xFF");
        query.bindInt(3, limit);
    } else {
        // The server query has no upper bound, so the limit is ?2 there.
        query.bindInt(2, limit);
    }
    return readPositions(m_db.get(), query, positions);
}

Status DataFile::findWordStarts(const TableSpec& spec, const SearchIndex& index,
                                const std::vector<std::string>& wordStarts, int limit,
                                std::vector<std::int64_t>& positions) {
    positions.clear();
    const std::string expression = matchExpression(wordStarts);
    // With no non-empty start there is no search, and the result is an empty list with success.
    if (expression.empty()) return {};
    if (!hasWordIndex(m_db.get()))
        return findServerWordStarts(spec, index, wordStarts, limit, positions);
    const std::string words = quoted(wordsTable(spec));
    // The rowid of the words table is the record's _pos, by content_rowid.
    detail::Statement query(m_db.get(), "SELECT rowid FROM " + words + " WHERE " + words +
                                            " MATCH ?1 LIMIT ?2");
    if (!query.valid()) return m_db->status(query.prepareResult());
    query.bind(1, expression);
    query.bindInt(2, limit);
    return readPositions(m_db.get(), query, positions);
}

Status DataFile::findServerWordStarts(const TableSpec& spec, const SearchIndex& index,
                                      const std::vector<std::string>& wordStarts, int limit,
                                      std::vector<std::int64_t>& positions) {
    // Empty starts are dropped here too, so the placeholders number 1 to n for the starts and n+1
    // for the limit. Example: starts {FU, FI} bind ?1 and ?2, then LIMIT ?3.
    std::vector<std::string> starts;
    for (const auto& start : wordStarts)
        if (!start.empty()) starts.push_back(start);
    detail::Statement query(m_db.get(), "SELECT _pos FROM " + quoted(spec.name) + " WHERE " +
                                            serverWordMatch(index.textField, starts.size()) +
                                            " ORDER BY _pos LIMIT ?" +
                                            std::to_string(starts.size() + 1));
    if (!query.valid()) return m_db->status(query.prepareResult());
    for (std::size_t n = 0; n < starts.size(); ++n)
        query.bind(static_cast<int>(n + 1), starts[n]);
    query.bindInt(static_cast<int>(starts.size() + 1), limit);
    return readPositions(m_db.get(), query, positions);
}

} // namespace store
