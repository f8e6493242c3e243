// A million-row CSV price list (half of the codes new) imported by pricedex-cli into a
// million-part price file while a second station and a plain SQLite client save every
// 100 ms; against the sqlite3 shell's best plain upsert of the same rows into a copy of
// the same file. Each side is the median of three runs.
#include "bench_clock.h"
#include "import_bench_data.h"

#include <filesystem>

using namespace bench;

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    if (argc > 2) kParts = std::stoul(argv[2]);
    const std::string priceFile = dir + "/bench-csv.TPS", csv = dir + "/bench-csv.csv",
                      upsertScript = dir + "/bench-csv-upsert.sql",
                      upsertCopy = dir + "/bench-csv-upsert.TPS";
    prepareLists(priceFile, {}, csv, upsertScript);
    ImportRuns runs;
    const double imported =
        timeImports(dir,
                    std::string(PRICEDEX_CLI) + " import-csv '" + csv + "' --into '" + priceFile +
                        "' --separator comma --map " + kCsvMap,
                    priceFile, pristineOf(priceFile), runs);
    const double upserted =
        timeOnCopies("sqlite3 '" + upsertCopy + "' < '" + upsertScript + "' > /dev/null",
                     upsertCopy, pristineOf(priceFile));
    for (const auto& file : {priceFile, pristineOf(priceFile), csv, upsertScript, upsertCopy})
        std::filesystem::remove(file);
    report("import_csv_1m_s", imported, "s");
    report("sqlite3_upsert_1m_s", upserted, "s");
    report("import_csv_ratio_vs_sqlite3_upsert", imported / upserted, "ratio");
    reportRuns("import_csv", runs);
    return 0;
}
