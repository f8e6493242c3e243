// Adds a million catalogue records three ways: through the store with key upkeep
// in streamed batches, through the store's append-then-build path, and with a
// plain SQLite C API loop into the same schema, as the reference.
#include "bench_clock.h"
#include "catalogue/demo_catalogue.h"
#include "pricefile/price_file_tables.h"
#include "store/data_file.h"
#include "store/record_layout.h"

#include <filesystem>
#include <iostream>
#include <sqlite3.h>

namespace {

// A million records, committed in five transactions of 200,000 each.
constexpr std::size_t kRecords = 1'000'000;
constexpr std::size_t kBatch = 200'000;

// Deletes any old file and creates the store file with the catalogue table's schema. plainSqlite
// reuses this, so all three runs share one schema. Any failure ends the program with 2.
std::shared_ptr<store::DataFile> freshCatalogue(const std::string& path) {
    std::filesystem::remove(path);
    std::shared_ptr<store::DataFile> file;
    if (!store::DataFile::create(path, file) || !file->createTable(core::catLayout().spec())) {
        std::cerr << "cannot create " << path << '\n';
        std::exit(2);
    }
    return file;
}

// Every add keeps the keys up to date. The clock covers the adds and commits, but not file
// creation.
double streamed(const std::vector<core::CatRecord>& records, const std::string& path) {
    auto file = freshCatalogue(path);
    store::RecordTable<core::CatRecord> cat(file, core::catLayout());
    bench::Stopwatch clock;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The batch boundaries work as in appendAndBuild. The final commit comes from i + 1 ==
        // size when the count is not a multiple of 200,000.
        if (i % kBatch == 0) file->begin();
        cat.record = records[i];
        if (!cat.add()) std::exit(2);
        if ((i + 1) % kBatch == 0 || i + 1 == records.size()) file->commit();
    }
    return clock.seconds();
}

double appendAndBuild(const std::vector<core::CatRecord>& records, const std::string& path) {
    auto file = freshCatalogue(path);
    store::RecordTable<core::CatRecord> cat(file, core::catLayout());
    bench::Stopwatch clock;
    // Dropping the keys is inside the timed section, so this figure counts drop, append and
    // rebuild together.
    cat.table().dropKeys();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i % kBatch == 0) file->begin();
        cat.record = records[i];
        if (!cat.append()) std::exit(2);
        if ((i + 1) % kBatch == 0 || i + 1 == records.size()) file->commit();
    }
    // The key rebuild is timed too, and a failed rebuild ends the run with 2.
    if (!cat.table().buildKeys()) std::exit(2);
    return clock.seconds();
}

// The reference: the same rows, the same schema and indexes, one transaction,
// a prepared INSERT bound field by field.
double plainSqlite(const std::vector<core::CatRecord>& records, const std::string& path) {
    // Only the created file and its schema are used; the returned pointer is discarded at the end
    // of the statement.
    freshCatalogue(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // A negative cache_size is in KiB, so this gives SQLite a 32 MiB page cache.
    sqlite3_exec(db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
    const char* sql =
        "INSERT INTO CAT_FILE (CODE, DESC, SELL, SELL2, SELL3, SELL4, SELL5, SELL6, LIST, COST, "
        "DISC_CODE, TAX_CODE, MARKUP_CODE, SUPER, STATUS, MOVEMENT, MIN_ORDER, CLASS_CODE, SPARE, "
        "BARCODE, BIN, ON_HAND, NOTES) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &insert, nullptr);
    // The clock starts after prepare, so compiling the statement is not timed.
    bench::Stopwatch clock;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // SQLITE_TRANSIENT makes SQLite copy the bytes when they are bound. Passing an explicit length
    // keeps any embedded NUL bytes.
    auto text = [&](int i, const std::string& value) {
        sqlite3_bind_text(insert, i, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
    };
    for (const auto& r : records) {
        text(1, r.CODE);
        text(2, r.DESC);
        // These eight doubles go to parameters 3 to 10, which match SELL to COST in the column
        // list.
        const double sells[] = {r.SELL,  r.SELL2, r.SELL3, r.SELL4,
                                r.SELL5, r.SELL6, r.LIST,  r.COST};
        for (int i = 0; i < 8; ++i)
            sqlite3_bind_double(insert, 3 + i, sells[i]);
        text(11, r.DISC_CODE);
        text(12, r.TAX_CODE);
        text(13, r.MARKUP_CODE);
        text(14, r.SUPER);
        text(15, r.STATUS);
        text(16, r.MOVEMENT);
        sqlite3_bind_int64(insert, 17, r.MIN_ORDER);
        text(18, r.CLASS_CODE);
        text(19, r.SPARE);
        text(20, r.BARCODE);
        text(21, r.BIN);
        // ON_HAND is bound as the integer that toScaled(2) returns, not as a double.
        sqlite3_bind_int64(insert, 22, r.ON_HAND.toScaled(2));
        text(23, r.NOTES);
        if (sqlite3_step(insert) != SQLITE_DONE) std::exit(2);
        // Reset lets the same prepared statement run again; every parameter is bound anew on the
        // next row.
        sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // The timing stops after COMMIT, so the final write is counted; finalize and close are not.
    const double seconds = clock.seconds();
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    const auto records = core::makeDemoCatalogue(kRecords);
    // The three runs go one after another, each on its own file.
    const double reference = plainSqlite(records, dir + "/bench-plain.TPS");
    const double stream = streamed(records, dir + "/bench-stream.TPS");
    const double build = appendAndBuild(records, dir + "/bench-append.TPS");
    for (const char* name : {"plain", "stream", "append"})
        std::filesystem::remove(dir + "/bench-" + name + ".TPS");
    bench::report("store_add_per_s", kRecords / stream, "per_s");
    bench::report("store_append_build_per_s", kRecords / build, "per_s");
    // A value above 1 means the store is slower than plain SQLite. For example, 10 s against 4 s
    // gives 2.5.
    bench::report("store_ratio_vs_sqlite", stream / reference, "ratio");
    // For example, 10 s streamed against 5 s appended and rebuilt gives a speedup of 2.
    bench::report("store_append_speedup", stream / build, "ratio");
    bench::report("sqlite_plain_per_s", kRecords / reference, "per_s");
    return 0;
}
