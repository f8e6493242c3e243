#pragma once

// What the import benchmarks share: the supplier's list of a million lines (codes in
// random order, half of them already in the price file) as fixed-width text and as
// CSV, the sqlite3 shell's upsert of the same rows, and a second station saving one
// part every 100 ms.

#include "catalogue/demo_catalogue.h"

#include <atomic>
#include <string>
#include <vector>

namespace bench {

// A smaller count as second argument of a benchmark, for profiling.
extern std::size_t kParts;

inline constexpr const char* kFlatFields =
    "1:20,21:35,56:10,66:10,76:10,86:5,91:5,96:5,101:5,106:20,126:1,127:4";
inline constexpr const char* kFlatMap = "Code=1,Desc=2,List=3,Cost=4,Sell=5,Disc_Code=6,Tax_Code=7,"
                                        "Markup_Code=8,Class_Code=9,BarCode=10,Status=11,17=12";
// The CSV's columns are the parts table's; the same fields as the flat map.
inline constexpr const char* kCsvMap =
    "1=1,2=2,3=3,9=9,10=10,11=11,12=12,13=13,15=15,17=17,18=18,20=20";

struct ListLine {
    std::string code, desc, barcode;
    double list, cost, sell;
    std::string disc, tax, markup, group, status;
    int minimum;
};

std::vector<ListLine> makeList(const std::vector<core::CatRecord>& parts);
void writeFlat(const std::string& path, const std::vector<ListLine>& lines);
// The same rows in the table's column order.
void writeCsv(const std::string& path, const std::vector<ListLine>& lines);
// The shell's upsert: the rows as CSV into a temporary table, then one INSERT ...
// SELECT ... ON CONFLICT(CODE) DO UPDATE of the fields the import maps.
void writeUpsertScript(const std::string& path, const std::string& csv);

// A second station saving one part every 100 ms until `stop`: its longest wait for
// the file, and how many saves failed.
struct OtherStation {
    std::atomic<bool> stop{false};
    double longestWaitMs = 0;
    int failed = 0;
    void run(const std::string& priceFile);
};

// The same with a plain SQLite client (BEGIN IMMEDIATE; COMMIT with a 10 s busy
// timeout), whose busy handler sleeps up to 100 ms between tries.
struct SqliteClient {
    std::atomic<bool> stop{false};
    double longestWaitMs = 0;
    int failed = 0;
    void run(const std::string& priceFile);
};

// The longest waits of both kinds of station over every run of an import, and the
// import's largest peak resident size.
struct ImportRuns {
    double peakMb = 0, writerWaitMs = 0, clientWaitMs = 0;
    int failedSaves = 0;
};

// The median seconds of kRunsPerSide runs of `command` (run in `dir` under GNU time),
// each into a fresh copy of `pristine` at `priceFile`, while a second pricedex station
// and a plain SQLite client save every 100 ms; what they met goes into `runs`.
double timeImports(const std::string& dir, const std::string& command, const std::string& priceFile,
                   const std::string& pristine, ImportRuns& runs);
// The median seconds of kRunsPerSide runs of `command`, each on a fresh copy of
// `pristine` at `file`.
double timeOnCopies(const std::string& command, const std::string& file,
                    const std::string& pristine);
// The "<prefix>_rss_mb", "<prefix>_max_writer_wait_ms", "<prefix>_max_sqlite_client_wait_ms"
// and "<prefix>_failed_saves" lines.
void reportRuns(const std::string& prefix, const ImportRuns& runs);

// The price file of kParts parts and the list as flat text (when `flat` is named) and
// CSV, made with all their data in memory; the shell's upsert script; and the price
// file's untouched copy at pristineOf(priceFile), from which every run starts.
void prepareLists(const std::string& priceFile, const std::string& flat, const std::string& csv,
                  const std::string& upsertScript);
std::string pristineOf(const std::string& priceFile);

// Runs a shell command, its seconds; ends the benchmark when it fails.
double timed(const std::string& command);
// The peak resident size GNU time wrote for the command it ran, in MB.
double peakMegabytes(const std::string& timeOutput);

} // namespace bench
