// A supplier's fixed-width price list of a million lines (codes in random order,
// half of them already in a million-part price file) imported by pricedex-cli while
// a second station saves one part every 100 ms, then undone; against the sqlite3
// shell loading the same rows as CSV into an empty table of the same schema and keys,
// and against the shell's best plain upsert of those rows into a copy of the same
// price file with the same page cache.
#include "bench_clock.h"
#include "catalogue/demo_catalogue.h"
#include "pricefile/earlier_layouts.h"
#include "pricefile/price_file_tables.h"
#include "store/data_file.h"
#include "store/schema_sql.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace {

std::size_t kParts = 1'000'000; // a smaller count as second argument, for profiling
constexpr const char* kFields =
    "1:20,21:35,56:10,66:10,76:10,86:5,91:5,96:5,101:5,106:20,126:1,127:4";
constexpr const char* kMap = "Code=1,Desc=2,List=3,Cost=4,Sell=5,Disc_Code=6,Tax_Code=7,"
                             "Markup_Code=8,Class_Code=9,BarCode=10,Status=11,17=12";

struct ListLine {
    std::string code, desc, barcode;
    double list, cost, sell;
    std::string disc, tax, markup, group, status;
    int minimum;
};

// Half the codes of the price file and as many new ones, shuffled.
std::vector<ListLine> makeList(const std::vector<core::CatRecord>& parts) {
    std::mt19937 random(7);
    std::vector<ListLine> lines;
    lines.reserve(kParts);
    for (std::size_t i = 0; i < kParts; ++i) {
        const bool existing = i % 2 == 0;
        const core::CatRecord& base = parts[i];
        ListLine line{existing ? base.CODE : "N" + std::to_string(i),
                      base.DESC,
                      "93" + std::to_string(100000000 + i),
                      base.LIST * 1.05,
                      base.COST * 1.05,
                      base.SELL,
                      base.DISC_CODE,
                      base.TAX_CODE,
                      base.MARKUP_CODE,
                      base.CLASS_CODE,
                      i % 7 == 0 ? "S" : "",
                      base.MIN_ORDER};
        lines.push_back(std::move(line));
    }
    std::shuffle(lines.begin(), lines.end(), random);
    return lines;
}

void writeFlat(const std::string& path, const std::vector<ListLine>& lines) {
    std::ofstream out(path, std::ios::binary);
    char buffer[200];
    for (const auto& l : lines) {
        std::snprintf(
            buffer, sizeof buffer, "%-20s%-35s%10.2f%10.2f%10.2f%-5s%-5s%-5s%-5s%-20s%-1s%4d\r\n",
            l.code.c_str(), l.desc.c_str(), l.list, l.cost, l.sell, l.disc.c_str(), l.tax.c_str(),
            l.markup.c_str(), l.group.c_str(), l.barcode.c_str(), l.status.c_str(), l.minimum);
        out << buffer;
    }
}

// The same rows in the table's column order.
void writeCsv(const std::string& path, const std::vector<ListLine>& lines) {
    std::ofstream out(path, std::ios::binary);
    char buffer[300];
    for (const auto& l : lines) {
        std::snprintf(
            buffer, sizeof buffer, "%s,%s,%.2f,0,0,0,0,0,%.2f,%.2f,%s,%s,%s,,%s,,%d,%s,,%s,,0,\n",
            l.code.c_str(), l.desc.c_str(), l.sell, l.list, l.cost, l.disc.c_str(), l.tax.c_str(),
            l.markup.c_str(), l.status.c_str(), l.minimum, l.group.c_str(), l.barcode.c_str());
        out << buffer;
    }
}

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

// The shell's upsert: the rows as CSV into a temporary table, then one INSERT ...
// SELECT ... ON CONFLICT(CODE) DO UPDATE of the fields the import maps.
void writeUpsertScript(const std::string& path, const std::string& csv) {
    const store::TableSpec& spec = core::catLayout().spec();
    std::string table = store::detail::createTableSql(core::positionOrderCatSpec())[0];
    table = table.substr(0, table.find(", \"_pos\"")) + ")";
    table.replace(table.find("\"CAT_FILE\""), 10, "temp.list");
    std::string columns, updates;
    for (const auto& field : spec.fields) {
        columns += (columns.empty() ? "\"" : ", \"") + field.name + "\"";
        if (field.name != "CODE" && field.name != "NOTES" && field.name != "BIN" &&
            field.name != "ON_HAND" && field.name != "SUPER" && field.name != "MOVEMENT" &&
            field.name != "SPARE" && field.name.rfind("SELL", 0) != 0)
            updates += (updates.empty() ? "\"" : ", \"") + field.name + "\" = excluded.\"" +
                       field.name + "\"";
    }
    std::ofstream out(path);
    out << "PRAGMA cache_size=-98304;\n"
        << table << ";\n.import --csv '" << csv << "' list\n"
        << "INSERT INTO CAT_FILE (" << columns << ") SELECT " << columns
        << " FROM list WHERE true ON CONFLICT(CODE) DO UPDATE SET " << updates
        << ", SELL = excluded.SELL;\n";
}

// A second station saving one part every 100 ms until `stop`: its longest wait for
// the file, and how many saves failed.
struct OtherStation {
    std::atomic<bool> stop{false};
    double longestWaitMs = 0;
    int failed = 0;

    void run(const std::string& priceFile) {
        std::shared_ptr<store::DataFile> file;
        if (!store::DataFile::open(priceFile, store::OpenMode::Shared, file)) {
            ++failed;
            return;
        }
        while (!stop) {
            bench::Stopwatch wait;
            store::Status saved = file->begin();
            if (saved) saved = file->commit();
            longestWaitMs = std::max(longestWaitMs, wait.seconds() * 1000);
            failed += !saved;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
};

double run(const std::string& command) {
    bench::Stopwatch clock;
    if (std::system(command.c_str()) != 0) std::exit(2);
    return clock.seconds();
}

// The peak resident size GNU time wrote for the command it ran, in MB.
double peakMegabytes(const std::string& timeOutput) {
    std::ifstream in(timeOutput);
    double kilobytes = 0;
    in >> kilobytes;
    return kilobytes / 1024.0;
}

struct Files {
    std::string priceFile, flat, csv, script, reference, upsertScript, upsertCopy;
};

// The price file and the list, made with all their data in memory.
void prepare(const Files& files) {
    {
        const auto parts = core::makeDemoCatalogue(kParts);
        if (!core::writeDemoPriceFile(files.priceFile, parts)) std::exit(2);
        const auto lines = makeList(parts);
        writeFlat(files.flat, lines);
        writeCsv(files.csv, lines);
    }
    writeReferenceScript(files.script, files.csv);
    writeUpsertScript(files.upsertScript, files.csv);
    std::filesystem::remove(files.reference);
    std::filesystem::copy_file(files.priceFile, files.upsertCopy,
                               std::filesystem::copy_options::overwrite_existing);
    if (std::getenv("BENCH_KEEP"))
        std::filesystem::copy_file(files.priceFile, files.priceFile + ".before",
                                   std::filesystem::copy_options::overwrite_existing);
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
    const std::string timeOutput = dir + "/bench-import-rss.txt";
    OtherStation station;
    std::thread saving([&] { station.run(files.priceFile); });
    const double imported =
        run("cd '" + dir + "' && /usr/bin/time -f %M -o '" + timeOutput + "' " + PRICEDEX_CLI +
            " import-flat '" + files.flat + "' --into '" + files.priceFile + "' --fields " +
            kFields + " --map " + kMap + " > /dev/null");
    station.stop = true;
    saving.join();
    const double peak = peakMegabytes(timeOutput);
    std::filesystem::remove(timeOutput);
    const double undone = run("cd '" + dir + "' && " + PRICEDEX_CLI + " undo-import '" +
                              files.priceFile + "' > /dev/null");
    const double loaded = run("sqlite3 '" + files.reference + "' < '" + files.script + "'");
    const double upserted =
        run("sqlite3 '" + files.upsertCopy + "' < '" + files.upsertScript + "' > /dev/null");
    if (!std::getenv("BENCH_KEEP"))
        for (const auto& file : {files.priceFile, files.flat, files.csv, files.script,
                                 files.reference, files.upsertScript, files.upsertCopy})
            std::filesystem::remove(file);
    bench::report("import_flat_1m_s", imported, "s");
    bench::report("import_flat_rss_mb", peak, "MB");
    bench::report("sqlite3_import_1m_s", loaded, "s");
    bench::report("import_flat_ratio_vs_sqlite3", imported / loaded, "ratio");
    bench::report("import_flat_ratio_to_target_1_2", imported / loaded / 1.2, "ratio");
    bench::report("sqlite3_upsert_1m_s", upserted, "s");
    bench::report("import_flat_ratio_vs_sqlite3_upsert", imported / upserted, "ratio");
    bench::report("import_flat_max_writer_wait_ms", station.longestWaitMs, "ms");
    bench::report("import_flat_failed_saves", station.failed, "saves");
    bench::report("undo_import_1m_s", undone, "s");
    bench::report("undo_ratio_to_import", undone / imported, "ratio");
    return 0;
}
