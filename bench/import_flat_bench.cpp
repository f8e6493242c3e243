// A supplier's fixed-width price list of a million lines (codes in random order,
// half of them already in a million-part price file) imported by pricedex-cli while
// a second station and a plain SQLite client save every 100 ms, then undone; against
// the sqlite3 shell loading the same rows as CSV into an empty table of the same
// schema and keys, and against the shell's best plain upsert of those rows into a copy
// of the same price file with the same page cache. Each side is the median of three
// runs.
#include "bench_clock.h"
#include "import_bench_data.h"
#include "pricefile/earlier_layouts.h"
#include "store/schema_sql.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace bench;

// The parts table's schema and keys without the store's bookkeeping columns, in
// position order as it was stored before, so that the figure compares with earlier runs.
void writeReferenceScript(const std::string& path, const std::string& csv) {
    const store::TableSpec& spec = core::positionOrderCatSpec();
    std::string table = store::detail::createTableSql(spec)[0];
    table = table.substr(0, table.find(", \"_pos\"")) + ")";
    std::ofstream out(path);
    out << table << ";\n";
    for (const auto& key : spec.keys)
        out << store::detail::createIndexSql(spec, key) << ";\n";
    out << ".import --csv '" << csv << "' CAT_FILE\n";
}

struct Files {
    std::string priceFile, flat, csv, script, reference, upsertScript, upsertCopy;
};

void prepare(const Files& files) {
    prepareLists(files.priceFile, files.flat, files.csv, files.upsertScript);
    writeReferenceScript(files.script, files.csv);
}

// The shell's load into a new file, the median of three.
double timeReferenceLoads(const Files& files) {
    return medianSeconds([&] {
        std::filesystem::remove(files.reference);
        return timed("sqlite3 '" + files.reference + "' < '" + files.script + "'");
    });
}

// The same import and its undo with the price history switched off and on (the
// station's own pricedex.ini), without the other station: what keeping the old and
// new prices of the half million replaced parts adds, in per cent.
double historyOverheadPercent(const std::string& dir, const Files& files) {
    const std::string import = "cd '" + dir + "' && " + PRICEDEX_CLI + " import-flat '" +
                               files.flat + "' --into '" + files.priceFile + "' --fields " +
                               kFlatFields + " --map " + kFlatMap + " > /dev/null";
    const std::string undo = "cd '" + dir + "' && " + PRICEDEX_CLI + " undo-import '" +
                             files.priceFile + "' > /dev/null";
    const std::string ini = dir + "/pricedex.ini";
    double seconds[2] = {0, 0};
    for (const bool kept : {false, true}) {
        std::ofstream(ini) << "[History]\nKeep=" << (kept ? 1 : 0) << "\n";
        seconds[kept] = timed(import);
        timed(undo);
    }
    std::filesystem::remove(ini);
    return (seconds[1] - seconds[0]) / seconds[0] * 100;
}

} // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    if (argc > 2) kParts = std::stoul(argv[2]);
    const Files files{dir + "/bench-import.TPS",   dir + "/bench-list.txt",
                      dir + "/bench-list.csv",     dir + "/bench-reference.sql",
                      dir + "/bench-reference.db", dir + "/bench-upsert.sql",
                      dir + "/bench-upsert.TPS"};
    prepare(files);
    ImportRuns runs;
    const double imported =
        timeImports(dir,
                    std::string(PRICEDEX_CLI) + " import-flat '" + files.flat + "' --into '" +
                        files.priceFile + "' --fields " + kFlatFields + " --map " + kFlatMap,
                    files.priceFile, pristineOf(files.priceFile), runs);
    const double undone = timed("cd '" + dir + "' && " + PRICEDEX_CLI + " undo-import '" +
                                files.priceFile + "' > /dev/null");
    const double historyOverhead = historyOverheadPercent(dir, files);
    const double loaded = timeReferenceLoads(files);
    const double upserted = timeOnCopies("sqlite3 '" + files.upsertCopy + "' < '" +
                                             files.upsertScript + "' > /dev/null",
                                         files.upsertCopy, pristineOf(files.priceFile));
    if (!std::getenv("BENCH_KEEP"))
        for (const auto& file :
             {files.priceFile, pristineOf(files.priceFile), files.flat, files.csv, files.script,
              files.reference, files.upsertScript, files.upsertCopy})
            std::filesystem::remove(file);
    bench::report("import_flat_1m_s", imported, "s");
    bench::report("sqlite3_import_1m_s", loaded, "s");
    bench::report("import_flat_ratio_vs_sqlite3", imported / loaded, "ratio");
    bench::report("import_flat_ratio_to_target_1_2", imported / loaded / 1.2, "ratio");
    bench::report("sqlite3_upsert_1m_s", upserted, "s");
    bench::report("import_flat_ratio_vs_sqlite3_upsert", imported / upserted, "ratio");
    reportRuns("import_flat", runs);
    bench::report("undo_import_1m_s", undone, "s");
    bench::report("undo_ratio_to_import", undone / imported, "ratio");
    bench::report("import_flat_history_overhead_pct", historyOverhead, "%");
    bench::report("import_flat_history_overhead_ratio_to_target_10pct", historyOverhead / 10,
                  "ratio");
    return 0;
}
