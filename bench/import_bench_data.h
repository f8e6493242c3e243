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

// The price file of kParts parts and the list as flat text (when `flat` is named) and
// CSV, made with all their data in memory; the shell's upsert script and the copy of
// the price file it runs on.
void prepareLists(const std::string& priceFile, const std::string& flat, const std::string& csv,
                  const std::string& upsertScript, const std::string& upsertCopy);

// Runs a shell command, its seconds; ends the benchmark when it fails.
double timed(const std::string& command);
// The peak resident size GNU time wrote for the command it ran, in MB.
double peakMegabytes(const std::string& timeOutput);

} // namespace bench
