// A million-row CSV price list (half of the codes new) imported by pricedex-cli into a
// million-part price file while a second station saves one part every 100 ms; against
// the sqlite3 shell's best plain upsert of the same rows into a copy of the same file.
#include "bench_clock.h"
#include "import_bench_data.h"

#include <filesystem>
#include <thread>

using namespace bench;

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    if (argc > 2) kParts = std::stoul(argv[2]);
    const std::string priceFile = dir + "/bench-csv.TPS", csv = dir + "/bench-csv.csv",
                      upsertScript = dir + "/bench-csv-upsert.sql",
                      upsertCopy = dir + "/bench-csv-upsert.TPS",
                      timeOutput = dir + "/bench-csv-rss.txt";
    prepareLists(priceFile, {}, csv, upsertScript, upsertCopy);
    OtherStation station;
    std::thread saving([&] { station.run(priceFile); });
    const double imported =
        timed("cd '" + dir + "' && /usr/bin/time -f %M -o '" + timeOutput + "' " + PRICEDEX_CLI +
              " import-csv '" + csv + "' --into '" + priceFile + "' --separator comma --map " +
              kCsvMap + " > /dev/null");
    station.stop = true;
    saving.join();
    const double peak = peakMegabytes(timeOutput);
    const double upserted =
        timed("sqlite3 '" + upsertCopy + "' < '" + upsertScript + "' > /dev/null");
    for (const auto& file : {priceFile, csv, upsertScript, upsertCopy, timeOutput})
        std::filesystem::remove(file);
    report("import_csv_1m_s", imported, "s");
    report("import_csv_rss_mb", peak, "MB");
    report("sqlite3_upsert_1m_s", upserted, "s");
    report("import_csv_ratio_vs_sqlite3_upsert", imported / upserted, "ratio");
    report("import_csv_max_writer_wait_ms", station.longestWaitMs, "ms");
    report("import_csv_failed_saves", station.failed, "saves");
    return 0;
}
