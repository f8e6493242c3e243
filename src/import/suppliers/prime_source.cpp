/*
 * Reads the parts of a Prime database's "Stock" table through ODBC as rows of text fields, which
 * runImport turns into price-file records. open checks the path, picks a driver by file extension,
 * counts the rows for progress, selects the whole table and maps the wanted columns by name. Each
 * next fetches one row, and fetch reads its columns in ascending order, writing prices as text and
 * normalising codes. The first read error ends the rows and is kept in m_error, which importPrime
 * passes back. Odbc owns the ODBC handles and frees them in reverse order of allocation.
 */
#include "import/suppliers/prime_source.h"

#include "import/engine/price_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <sql.h>
#include <sqlext.h>

namespace import {
namespace {

// The columns of "Stock" the import reads, in the order PrimeSource gives them.
enum PrimeColumn { Code, Narrative, List, Cost, Supersession, Obsolete, kPrimeColumns };
// Indexed by PrimeColumn, so a name's position is also its field's index in each row.
constexpr std::array<const char*, kPrimeColumns> kColumnNames{"INSCODE", "INSNARR", "INSVAL1",
                                                              "INSVAL3", "INSSUPE", "INSOBSO"};
// Each row carries kPrimeColumns + kBlankFields = 11 fields; the last five are left empty.
constexpr std::size_t kBlankFields = 5;
// Stock texts are at most 255 characters; anything longer is cut here.
constexpr std::size_t kLongestText = 1024;

bool isPrice(int column) {
    return column == List || column == Cost;
}

// Only the first argument is uppercased, so the second must already be uppercase: "inscode"
// matches "INSCODE". The size test comes first, so std::equal never reads past the end of the
// second text.
bool sameName(const std::string& a, const char* b) {
    const std::string other(b);
    return a.size() == other.size() &&
           std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == y;
           });
}

// Joins the driver's diagnostic records with "; ". The loop ends at the first record number that
// does not return SQL_SUCCESS.
std::string diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
    std::string text;
    SQLCHAR state[6];
    SQLCHAR message[512];
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT i = 1; SQLGetDiagRec(type, handle, i, state, &native, message, sizeof message,
                                          &length) == SQL_SUCCESS;
         ++i) {
        if (!text.empty()) text += "; ";
        text += reinterpret_cast<const char*>(message);
    }
    return text.empty() ? "the ODBC driver gave no reason" : text;
}

// Reads a text in pieces. SQL_C_CHAR ends each piece with a NUL, so a 256-byte buffer holds 255
// characters. SQL_SUCCESS_WITH_INFO means more is left to read. A 600-character text comes in as
// 255, 255 and 90. The 1024 limit is checked only after each piece, so a long text stops at 1275
// characters.
bool readText(SQLHSTMT statement, SQLUSMALLINT column, std::string& text) {
    text.clear();
    std::array<char, 256> buffer{};
    for (;;) {
        SQLLEN length = 0;
        const SQLRETURN rc =
            SQLGetData(statement, column, SQL_C_CHAR, buffer.data(), buffer.size(), &length);
        // A column already read, or a NULL value, gives an empty or complete text with no error.
        if (rc == SQL_NO_DATA) return true;
        if (!SQL_SUCCEEDED(rc)) return false;
        if (length == SQL_NULL_DATA) return true;
        const std::size_t whole = buffer.size() - 1;
        // When the driver cannot give the total, or the rest is longer than the buffer, the buffer
        // is full.
        const std::size_t got = length == SQL_NO_TOTAL || static_cast<std::size_t>(length) > whole
                                    ? whole
                                    : static_cast<std::size_t>(length);
        text.append(buffer.data(), got);
        if (rc == SQL_SUCCESS || text.size() >= kLongestText) return true;
    }
}

// A number column as the supplier's program wrote it; a value the driver cannot give
// as a number is blank, so the part gets 0 as for any price text that is no number.
std::string readPrice(SQLHSTMT statement, SQLUSMALLINT column) {
    double value = 0;
    SQLLEN indicator = 0;
    const SQLRETURN rc =
        SQLGetData(statement, column, SQL_C_DOUBLE, &value, sizeof value, &indicator);
    if (!SQL_SUCCEEDED(rc) || indicator == SQL_NULL_DATA) return {};
    return priceNumberText(value);
}

} // namespace

struct PrimeSource::Odbc {
    SQLHENV environment = SQL_NULL_HENV;
    SQLHDBC connection = SQL_NULL_HDBC;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    // Tells the destructor that SQLDisconnect is needed.
    bool connected = false;
    // Result column (1-based) of each PrimeColumn, 0 when "Stock" lacks it; read in
    // ascending column order, as drivers require of SQLGetData.
    std::array<SQLUSMALLINT, kPrimeColumns> columns{};
    std::vector<int> readOrder;

    // Frees the statement, then disconnects, then frees the connection and the environment. Each
    // step is guarded, so an Odbc whose connect stopped part way is also freed.
    ~Odbc() {
        if (statement != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, statement);
        if (connected) SQLDisconnect(connection);
        if (connection != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, connection);
        if (environment != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, environment);
    }

    // The ODBC 3 version is set on the environment before the connection handle is allocated from
    // it. SQLDriverConnect takes a non-const SQLCHAR*, so it is given a copy. SQL_DRIVER_NOPROMPT
    // means no dialog ever appears.
    std::string connect(const std::string& connectionString) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment)))
            return "the ODBC driver manager cannot be used";
        SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION,
                      reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection)))
            return diagnostics(SQL_HANDLE_ENV, environment);
        std::string text = connectionString;
        const SQLRETURN rc =
            SQLDriverConnect(connection, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS,
                             nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc)) return diagnostics(SQL_HANDLE_DBC, connection);
        connected = true;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement)))
            return diagnostics(SQL_HANDLE_DBC, connection);
        return {};
    }

    // The query text is copied because SQLExecDirect takes a non-const pointer.
    std::string execute(const char* sql) {
        std::string text(sql);
        if (SQL_SUCCEEDED(
                SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS)))
            return {};
        return diagnostics(SQL_HANDLE_STMT, statement);
    }

    // The rows of "Stock", or -1 when the driver cannot count them.
    long long countRows() {
        // The count runs on the same statement as the later SELECT *, so the cursor is closed
        // before that query. rows stays -1 when no row can be fetched.
        if (!execute("SELECT COUNT(*) FROM Stock").empty()) return -1;
        SQLBIGINT rows = -1;
        SQLLEN indicator = 0;
        if (SQL_SUCCEEDED(SQLFetch(statement)))
            SQLGetData(statement, 1, SQL_C_SBIGINT, &rows, sizeof rows, &indicator);
        SQLCloseCursor(statement);
        return rows;
    }

    // The first result column matching a name is kept. Only INSCODE is required; any other missing
    // column stays 0 and its field stays blank. For example, if INSNARR is column 1, INSVAL1 is
    // column 2 and INSCODE is column 3, readOrder becomes Narrative, List, Code.
    std::string findColumns() {
        SQLSMALLINT count = 0;
        SQLNumResultCols(statement, &count);
        for (SQLUSMALLINT column = 1; column <= count; ++column) {
            SQLCHAR name[128];
            SQLSMALLINT length = 0, type = 0, decimals = 0, nullable = 0;
            SQLULEN size = 0;
            if (!SQL_SUCCEEDED(SQLDescribeCol(statement, column, name, sizeof name, &length, &type,
                                              &size, &decimals, &nullable)))
                continue;
            const std::string found(reinterpret_cast<const char*>(name));
            for (int wanted = 0; wanted < kPrimeColumns; ++wanted)
                if (columns[wanted] == 0 && sameName(found, kColumnNames[wanted]))
                    columns[wanted] = column;
        }
        if (columns[Code] == 0) return "the table Stock has no column INSCODE";
        for (int wanted = 0; wanted < kPrimeColumns; ++wanted)
            if (columns[wanted] != 0) readOrder.push_back(wanted);
        std::sort(readOrder.begin(), readOrder.end(),
                  [this](int a, int b) { return columns[a] < columns[b]; });
        return {};
    }
};

// The extension is compared in uppercase, so "prices.Accdb" goes to MDBTools. Any other extension
// is opened with the SQLite driver.
std::string primeConnectionString(const std::string& databaseFile) {
    std::string extension = std::filesystem::path(databaseFile).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (extension == ".MDB" || extension == ".ACCDB")
        return "DRIVER={MDBTools};DBQ=" + databaseFile + ";";
    return "DRIVER={SQLite3};Database=" + databaseFile + ";NoCreat=1;";
}

const DeliveryLayout& primeLayout() {
    static const DeliveryLayout layout{{{1, 1, 1},    // code
                                        {2, 1, 2},    // description, cut to the field
                                        {3, 1, 9},    // list
                                        {4, 1, 10},   // cost
                                        {5, 1, 14},   // supersession
                                        {6, 1, 15},   // status
                                        {7, 0, 11},   // discount code: blank
                                        {8, 0, 12},   // tax code: blank
                                        {9, 0, 17},   // minimum order: 0
                                        {10, 0, 18},  // class: blank
                                        {11, 0, 19}}, // spare: blank
                                       {Code, Supersession},
                                       "",
                                       false};
    return layout;
}

PrimeSource::PrimeSource(std::string databaseFile, bool removeSpaces)
    : m_databaseFile(std::move(databaseFile)), m_removeSpaces(removeSpaces) {}

PrimeSource::~PrimeSource() = default;

// The path checks come before any driver is loaded. On any failure m_odbc is reset, so next
// returns false at once. A failed count leaves m_rows at -1, and fraction then reports 0.
std::string PrimeSource::open() {
    std::error_code missing;
    if (!std::filesystem::is_regular_file(m_databaseFile, missing))
        return m_databaseFile + ": no such database file";
    // The drivers take the path as it stands up to the next ";".
    if (m_databaseFile.find(';') != std::string::npos)
        return m_databaseFile + ": a database path with \";\" cannot be given to the driver";
    m_odbc = std::make_unique<Odbc>();
    std::string error = m_odbc->connect(primeConnectionString(m_databaseFile));
    if (error.empty()) m_rows = m_odbc->countRows();
    if (error.empty()) error = m_odbc->execute("SELECT * FROM Stock");
    if (error.empty()) error = m_odbc->findColumns();
    if (!error.empty()) m_odbc.reset();
    return error;
}

// Once m_error is set, every later call returns false. A failing text read also takes its message
// from the statement's diagnostics.
bool PrimeSource::next(std::vector<std::string>& fields) {
    if (!m_odbc || !m_error.empty()) return false;
    const SQLRETURN rc = SQLFetch(m_odbc->statement);
    if (rc == SQL_NO_DATA) return false;
    if (!SQL_SUCCEEDED(rc) || !fetch(fields)) {
        m_error = diagnostics(SQL_HANDLE_STMT, m_odbc->statement);
        return false;
    }
    // m_read is atomic, so fraction may read it from another thread while rows are read.
    ++m_read;
    return true;
}

// The fields are reset to 11 empty texts for each row, so columns the table lacks stay blank. A
// price the driver cannot give leaves a blank field, but a failed text read ends the row. After
// reading, both codes are normalised and the status is cut to its first character.
bool PrimeSource::fetch(std::vector<std::string>& fields) {
    fields.assign(kPrimeColumns + kBlankFields, std::string());
    for (const int wanted : m_odbc->readOrder) {
        const SQLUSMALLINT column = m_odbc->columns[wanted];
        if (isPrice(wanted))
            fields[wanted] = readPrice(m_odbc->statement, column);
        else if (!readText(m_odbc->statement, column, fields[wanted]))
            return false;
    }
    fields[Code] = normalisePartCode(fields[Code], m_removeSpaces);
    fields[Supersession] = normalisePartCode(fields[Supersession], m_removeSpaces);
    fields[Obsolete] = fields[Obsolete].substr(0, 1);
    return true;
}

// For example, 250 read of 1000 counted gives 0.25. The result is capped at 1 when more rows come
// than were counted, and is 0 when the count was -1 or 0.
double PrimeSource::fraction() const {
    return m_rows > 0 ? std::min(1.0, static_cast<double>(m_read) / static_cast<double>(m_rows))
                      : 0;
}

// When open fails, no import is run and only the error is returned. After a run, the source's
// error is copied, so a read error part way is reported beside the import's own counts.
DeliveryOutcome importPrime(const std::string& priceFile, PrimeSource& source,
                            const ProgressCallback& progress) {
    DeliveryOutcome outcome;
    outcome.error = source.open();
    if (!outcome.error.empty()) return outcome;
    outcome.import = runImport(priceFile, source, deliveryImportMap(primeLayout()),
                               deliveryImportOptions(source.removesSpaces()), progress);
    outcome.files = 1;
    outcome.error = source.error();
    return outcome;
}

// std::to_chars in fixed format with no precision writes the shortest text that reads back
// exactly: 12.5 gives "12.5" and 1250.0 gives "1250". NaN, infinity and any value whose magnitude
// is at least 1e12 give a blank.
std::string priceNumberText(double value) {
    // Beyond any price: a damaged value, not a number to read as cents.
    constexpr double kLargest = 1e12;
    if (!std::isfinite(value) || std::fabs(value) >= kLargest) return {};
    std::array<char, 64> text{};
    const auto written =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return std::string(text.data(), written.ptr);
}

} // namespace import
