/*
 * Provides the shared pieces of the import benchmarks. It turns the demo parts into a supplier
 * list, writes that list as fixed-width text and as CSV, and generates an SQLite shell script that
 * upserts the CSV into CAT_FILE. It also times an external import command while two threads keep
 * saving to the same price file, one through the store and one through raw SQLite, recording their
 * longest waits and their failures. prepareLists writes the price file and then a pristine copy of
 * it. Both timeImports and timeOnCopies restore the price file from that copy before each timed
 * run, so every run starts from the same data. Any command that fails ends the process with 2.
 */
#include "import_bench_data.h"

#include "bench_clock.h"
#include "pricefile/earlier_layouts.h"
#include "pricefile/price_file_tables.h"
#include "store/data_file.h"
#include "store/schema_sql.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sqlite3.h>
#include <thread>

namespace bench {

// Not const, so it can be changed before the lists are made. makeList reads parts[0] through
// parts[kParts-1], so parts must hold at least that many records.
std::size_t kParts = 1'000'000;

// Half the codes of the price file and as many new ones, shuffled.
std::vector<ListLine> makeList(const std::vector<core::CatRecord>& parts) {
    std::mt19937 random(7);
    std::vector<ListLine> lines;
    lines.reserve(kParts);
    for (std::size_t i = 0; i < kParts; ++i) {
        const bool existing = i % 2 == 0;
        const core::CatRecord& base = parts[i];
        // Even indices keep their existing code, while odd ones get a new code such as "N3". The
        // barcode for i = 5 is "93100000005". Every seventh line has the status "S".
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
    // The fixed seed 7 gives the same shuffled order on every run.
    std::shuffle(lines.begin(), lines.end(), random);
    return lines;
}

void writeFlat(const std::string& path, const std::vector<ListLine>& lines) {
    std::ofstream out(path, std::ios::binary);
    char buffer[200];
    for (const auto& l : lines) {
        // Field widths are 20, 35, 10, 10, 10, 5, 5, 5, 5, 20, 1 and 4, so a line is 130
        // characters plus CRLF. A value longer than its width widens the line rather than being
        // cut.
        std::snprintf(
            buffer, sizeof buffer, "%-20s%-35s%10.2f%10.2f%10.2f%-5s%-5s%-5s%-5s%-20s%-1s%4d\r\n",
            l.code.c_str(), l.desc.c_str(), l.list, l.cost, l.sell, l.disc.c_str(), l.tax.c_str(),
            l.markup.c_str(), l.group.c_str(), l.barcode.c_str(), l.status.c_str(), l.minimum);
        out << buffer;
    }
}

void writeCsv(const std::string& path, const std::vector<ListLine>& lines) {
    std::ofstream out(path, std::ios::binary);
    char buffer[300];
    for (const auto& l : lines) {
        // .import fills the columns by position, so this column order must match the temp table
        // made from positionOrderCatSpec below.
        std::snprintf(
            buffer, sizeof buffer, "%s,%s,%.2f,0,0,0,0,0,%.2f,%.2f,%s,%s,%s,,%s,,%d,%s,,%s,,0,\n",
            l.code.c_str(), l.desc.c_str(), l.sell, l.list, l.cost, l.disc.c_str(), l.tax.c_str(),
            l.markup.c_str(), l.status.c_str(), l.minimum, l.group.c_str(), l.barcode.c_str());
        out << buffer;
    }
}

void writeUpsertScript(const std::string& path, const std::string& csv) {
    const store::TableSpec& spec = core::catLayout().spec();
    // Takes the first CREATE TABLE statement of the CAT layout and cuts it off at the "_pos"
    // column, closing the parenthesis again. The 10 characters replaced are the quoted "CAT_FILE",
    // which becomes temp.list.
    std::string table = store::detail::createTableSql(core::positionOrderCatSpec())[0];
    table = table.substr(0, table.find(", \"_pos\"")) + ")";
    table.replace(table.find("\"CAT_FILE\""), 10, "temp.list");
    std::string columns, updates;
    // The update list leaves out CODE, which is the conflict key, and NOTES, BIN, ON_HAND, SUPER,
    // MOVEMENT, SPARE and every field starting with SELL, so existing rows keep those values. SELL
    // itself is added back at the end of the list.
    for (const auto& field : spec.fields) {
        columns += (columns.empty() ? "\"" : ", \"") + field.name + "\"";
        if (field.name != "CODE" && field.name != "NOTES" && field.name != "BIN" &&
            field.name != "ON_HAND" && field.name != "SUPER" && field.name != "MOVEMENT" &&
            field.name != "SPARE" && field.name.rfind("SELL", 0) != 0)
            updates += (updates.empty() ? "\"" : ", \"") + field.name + "\" = excluded.\"" +
                       field.name + "\"";
    }
    std::ofstream out(path);
    // A negative cache_size is in KiB, so -98304 means 96 MiB. The WHERE true is needed for SQLite
    // to read ON CONFLICT as an upsert on INSERT ... SELECT rather than as part of the SELECT.
    out << "PRAGMA cache_size=-98304;\n"
        << table << ";\n.import --csv '" << csv << "' list\n"
        << "INSERT INTO CAT_FILE (" << columns << ") SELECT " << columns
        << " FROM list WHERE true ON CONFLICT(CODE) DO UPDATE SET " << updates
        << ", SELL = excluded.SELL;\n";
}

// Each empty begin and commit pair measures how long a second writer waits while the import holds
// the file. The pairs are spaced 100 ms apart.
void OtherStation::run(const std::string& priceFile) {
    std::shared_ptr<store::DataFile> file;
    if (!store::DataFile::open(priceFile, store::OpenMode::Shared, file)) {
        ++failed;
        return;
    }
    while (!stop) {
        Stopwatch wait;
        store::Status saved = file->begin();
        // Commit is attempted only after begin succeeds. A failure at either step counts as one
        // failed save.
        if (saved) saved = file->commit();
        longestWaitMs = std::max(longestWaitMs, wait.seconds() * 1000);
        failed += !saved;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void SqliteClient::run(const std::string& priceFile) {
    sqlite3* db = nullptr;
    // sqlite3_open can hand back a handle even when it fails, so that handle is closed here too.
    if (sqlite3_open(priceFile.c_str(), &db) != SQLITE_OK) {
        ++failed;
        sqlite3_close(db);
        return;
    }
    // A locked file is retried for up to 10,000 ms. BEGIN IMMEDIATE takes the write lock at once,
    // so the time measured is the wait for the importer. A failed attempt is rolled back so the
    // next loop starts clean.
    sqlite3_busy_timeout(db, 10'000);
    while (!stop) {
        Stopwatch wait;
        const bool saved =
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        longestWaitMs = std::max(longestWaitMs, wait.seconds() * 1000);
        if (!saved) {
            ++failed;
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    sqlite3_close(db);
}

namespace {

void copyOver(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

} // namespace

// The time returned is the median of three runs. The peak memory, the longest waits and the
// failure count, however, are the worst values or the sum across all runs. The command runs from
// dir under /usr/bin/time, whose %M writes the peak RSS in KB to timeOutput.
double timeImports(const std::string& dir, const std::string& command, const std::string& priceFile,
                   const std::string& pristine, ImportRuns& runs) {
    const std::string timeOutput = dir + "/bench-import-rss.txt";
    const double seconds = medianSeconds([&] {
        copyOver(pristine, priceFile);
        OtherStation station;
        SqliteClient client;
        std::thread saving([&] { station.run(priceFile); });
        std::thread clientSaving([&] { client.run(priceFile); });
        const double taken = timed("cd '" + dir + "' && /usr/bin/time -f %M -o '" + timeOutput +
                                   "' " + command + " > /dev/null");
        // The savers are stopped only after the command returns, so they cover the whole import.
        station.stop = client.stop = true;
        saving.join();
        clientSaving.join();
        runs.peakMb = std::max(runs.peakMb, peakMegabytes(timeOutput));
        runs.writerWaitMs = std::max(runs.writerWaitMs, station.longestWaitMs);
        runs.clientWaitMs = std::max(runs.clientWaitMs, client.longestWaitMs);
        runs.failedSaves += station.failed + client.failed;
        return taken;
    });
    std::filesystem::remove(timeOutput);
    return seconds;
}

// Like timeImports but without the concurrent savers: the price file is restored from the pristine
// copy before each of the three runs.
double timeOnCopies(const std::string& command, const std::string& file,
                    const std::string& pristine) {
    return medianSeconds([&] {
        copyOver(pristine, file);
        return timed(command);
    });
}

void reportRuns(const std::string& prefix, const ImportRuns& runs) {
    report(prefix + "_rss_mb", runs.peakMb, "MB");
    report(prefix + "_max_writer_wait_ms", runs.writerWaitMs, "ms");
    report(prefix + "_max_sqlite_client_wait_ms", runs.clientWaitMs, "ms");
    report(prefix + "_failed_saves", runs.failedSaves, "saves");
}

std::string pristineOf(const std::string& priceFile) {
    return priceFile + ".pristine";
}

// The scope frees the parts and lines before the script is written. No flat file is written when
// its path is empty. The pristine copy is taken only after the price file exists.
void prepareLists(const std::string& priceFile, const std::string& flat, const std::string& csv,
                  const std::string& upsertScript) {
    {
        const auto parts = core::makeDemoCatalogue(kParts);
        if (!core::writeDemoPriceFile(priceFile, parts)) std::exit(2);
        const auto lines = makeList(parts);
        if (!flat.empty()) writeFlat(flat, lines);
        writeCsv(csv, lines);
    }
    writeUpsertScript(upsertScript, csv);
    copyOver(priceFile, pristineOf(priceFile));
}

double timed(const std::string& command) {
    Stopwatch clock;
    // Any non-zero exit ends the whole benchmark with 2, so a time is only ever returned for a
    // successful command.
    if (std::system(command.c_str()) != 0) std::exit(2);
    return clock.seconds();
}

// Reads the single number that /usr/bin/time wrote, in KB; for example, 204800 gives 200 MB. A
// missing or empty file gives 0.
double peakMegabytes(const std::string& timeOutput) {
    std::ifstream in(timeOutput);
    double kilobytes = 0;
    in >> kilobytes;
    return kilobytes / 1024.0;
}

} // namespace bench
