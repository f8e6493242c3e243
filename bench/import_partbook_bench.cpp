// A 1,000,000-part OMC Partbook catalogue imported by pricedex-cli into a new price
// file, against two references in the same run: the sqlite3 shell building the same
// price file (an empty one as the program creates it, filled in code order with its
// position index, keys and triggers dropped and made again after, and the discount and
// tax codes the parts use), and the older reference of the shell copying the same rows
// into a keyless table and then creating the same keys. Each side is the median of
// three runs.
#include "bench_clock.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <string>

namespace {

constexpr int kParts = 1'000'000;

bool shell(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// The catalogue's rows: codes in a scattered order, every thirteenth superseded,
// every tenth with a note, 37 discount codes and 3 tax codes.
std::string fillCatalogue() {
    return "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
           std::to_string(kParts - 1) +
           ") INSERT INTO CAT_FILE (CODE, DESC, LIST, SELL, COST, DIS_CODE, TAX_CODE, MARKUP, "
           "SUPER, STATUS, MOVEMENT, MIN_ORDER, CLASS, SPARE, BARCODE, BIN, ONHAND, NOTES) "
           "SELECT printf('PB%08d', (i * 7919) % " +
           std::to_string(kParts) +
           "), printf('PART %d FOR MODEL %d', i, i % 977), i % 1000 + 0.5, i % 1000 * 1.4, "
           "i % 1000 * 0.7, printf('D%d', i % 37), printf('T%d', i % 3), 'M', CASE WHEN i % 13 "
           "= 0 THEN printf('PB%08d', i + 1) ELSE '' END, 'A', 'F', 1, printf('C%d', i % 50), "
           "'SP', '', printf('B%d', i % 200), i % 7 * 100, CASE WHEN i % 10 = 0 THEN 'Fits "
           "the 1998 to 2004 models' ELSE '' END FROM n;";
}

const char* const kBaseline =
    "CREATE TABLE parts (CODE TEXT, DESC TEXT, SELL REAL, SELL2 REAL, SELL3 REAL, SELL4 "
    "REAL, SELL5 REAL, SELL6 REAL, LIST REAL, COST REAL, DISC_CODE TEXT, TAX_CODE TEXT, "
    "MARKUP_CODE TEXT, SUPER TEXT, STATUS TEXT, MOVEMENT TEXT, MIN_ORDER INTEGER, CLASS_CODE "
    "TEXT, SPARE TEXT, BARCODE TEXT, BIN TEXT, ON_HAND INTEGER, NOTES TEXT); "
    "INSERT INTO parts (CODE, DESC, SELL, SELL2, SELL3, SELL4, SELL5, SELL6, LIST, COST, "
    "DISC_CODE, TAX_CODE, MARKUP_CODE, SUPER, STATUS, MOVEMENT, MIN_ORDER, CLASS_CODE, SPARE, "
    "BARCODE, BIN, ON_HAND, NOTES) SELECT CODE, DESC, SELL, 0, 0, 0, 0, 0, LIST, COST, "
    "DIS_CODE, TAX_CODE, MARKUP, SUPER, STATUS, MOVEMENT, MIN_ORDER, CLASS, SPARE, BARCODE, "
    "BIN, 0, NOTES FROM src.CAT_FILE; "
    "CREATE UNIQUE INDEX parts_code ON parts (CODE); "
    "CREATE INDEX parts_desc ON parts (DESC COLLATE NOCASE); "
    "CREATE INDEX parts_group ON parts (CLASS_CODE); "
    "CREATE INDEX parts_spare ON parts (SPARE);";

// The parts as the import maps them, in code order, numbered as they are added: the
// codes in order first (a temporary table's row numbers are the positions), then each
// part read through the catalogue's code key from the file mapped into memory, as the
// program reads it. A window function numbering the rows took the shell half as long
// again.
const char* const kSameLayoutParts =
    "PRAGMA temp_store=MEMORY; PRAGMA src.mmap_size=2147418112; "
    "CREATE TEMP TABLE seq AS SELECT CODE FROM src.CAT_FILE WHERE CODE <> '' ORDER BY CODE; "
    "BEGIN; "
    "INSERT INTO CAT_FILE (CODE, DESC, SELL, LIST, COST, DISC_CODE, TAX_CODE, MARKUP_CODE, "
    "SUPER, STATUS, MOVEMENT, MIN_ORDER, CLASS_CODE, SPARE, BARCODE, BIN, NOTES, _pos) "
    "SELECT c.CODE, c.DESC, c.SELL, c.LIST, c.COST, c.DIS_CODE, c.TAX_CODE, c.MARKUP, c.SUPER, "
    "c.STATUS, c.MOVEMENT, c.MIN_ORDER, c.CLASS, c.SPARE, c.BARCODE, c.BIN, substr(c.NOTES, 1, "
    "5000), s.rowid FROM temp.seq s JOIN src.CAT_FILE c INDEXED BY CAT_FILE_K_CODE ON c.CODE = "
    "s.CODE ORDER BY s.rowid; "
    "INSERT INTO DIS_FILE (CODE, RATE, OTHERRATE) SELECT u.CODE, coalesce(d.RATE, 0), "
    "coalesce(d.OTHERRATE, 0) FROM (SELECT DISTINCT substr(DISC_CODE, 1, 2) AS CODE FROM "
    "CAT_FILE) u LEFT JOIN src.DIS_FILE d ON d.CODE = u.CODE; "
    "INSERT INTO TAX_FILE (CODE, RATE) SELECT u.CODE, coalesce(t.RATE, 0) FROM (SELECT "
    "DISTINCT substr(TAX_CODE, 1, 2) AS CODE FROM CAT_FILE) u LEFT JOIN src.TAX_FILE t ON "
    "t.CODE = u.CODE; ";

// The statements that make the parts table's indexes and triggers of an empty price
// file, which are dropped from it: the shell builds them after the rows are in.
std::string dropPartsKeys(const std::string& priceFile) {
    sqlite3* db = nullptr;
    std::string make, drop;
    if (sqlite3_open(priceFile.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT type, name, sql FROM sqlite_master WHERE tbl_name = "
                           "'CAT_FILE' AND type IN ('index', 'trigger') AND sql IS NOT NULL",
                           -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto column = [&](int i) {
                return std::string(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
            };
            make += column(2) + "; ";
            drop += "DROP " + column(0) + " \"" + column(1) + "\"; ";
        }
        sqlite3_finalize(statement);
        sqlite3_exec(db, drop.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return make;
}

// The median seconds of the shell building the price file at `reference` from
// `catalogue`, each run on a fresh copy of the empty price file at `empty`.
double timeSameLayoutBuilds(const std::string& empty, const std::string& reference,
                            const std::string& catalogue, const std::string& makeKeys) {
    return bench::medianSeconds([&] {
        std::filesystem::copy_file(empty, reference,
                                   std::filesystem::copy_options::overwrite_existing);
        bench::Stopwatch clock;
        if (!shell("sqlite3 '" + reference + "' \"PRAGMA cache_size=-8192; ATTACH '" + catalogue +
                   "' AS src; " + kSameLayoutParts + makeKeys + " COMMIT;\" > /dev/null"))
            std::exit(2);
        return clock.seconds();
    });
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const std::string dir = argc > 1 ? argv[1] : fs::temp_directory_path().string();
    const std::string data = dir + "/bench-partbook-data";
    const std::string catalogue = dir + "/PBOOK.TPS";
    // Run in the data folder: the new price file goes to its DATA folder.
    const std::string target = data + "/DATA/PBOOK.TPS";
    const std::string baseline = dir + "/bench-partbook-shell.db";
    const std::string empty = data + "/EMPTY.TPS", reference = dir + "/bench-partbook-same.TPS";
    const std::string cli = PRICEDEX_CLI;
    fs::remove_all(data);
    fs::remove(catalogue);
    if (!shell(cli + " init-data --data '" + data + "' > /dev/null 2>&1") ||
        !shell(cli + " --data '" + data + "' create '" + empty + "' > /dev/null 2>&1") ||
        !shell(std::string(WRITE_CATALOGUE) + " partbook '" + catalogue + "'") ||
        !shell("sqlite3 '" + catalogue + "' \"" + fillCatalogue() + "\""))
        return 2;
    const std::string makeKeys = dropPartsKeys(empty);
    const double ours = bench::medianSeconds([&] {
        fs::remove(target);
        bench::Stopwatch clock;
        if (!shell("cd '" + data + "' && " + cli + " --data . import-partbook '" + catalogue +
                   "' > /dev/null 2>&1"))
            std::exit(2);
        return clock.seconds();
    });
    const double sameLayout = timeSameLayoutBuilds(empty, reference, catalogue, makeKeys);
    const double keyless = bench::medianSeconds([&] {
        fs::remove(baseline);
        bench::Stopwatch clock;
        if (!shell("sqlite3 '" + baseline + "' \"ATTACH '" + catalogue + "' AS src; " + kBaseline +
                   "\""))
            std::exit(2);
        return clock.seconds();
    });
    fs::remove_all(data);
    fs::remove(catalogue);
    fs::remove(baseline);
    fs::remove(reference);
    bench::report("import_partbook_1m_s", ours, "s");
    bench::report("import_partbook_sqlite3_same_layout_s", sameLayout, "s");
    bench::report("import_partbook_ratio_vs_sqlite3_same_layout", ours / sameLayout, "ratio");
    bench::report("import_partbook_ratio_to_target_1_1", ours / sameLayout / 1.1, "ratio");
    bench::report("import_partbook_sqlite3_s", keyless, "s");
    bench::report("import_partbook_ratio_vs_sqlite3", ours / keyless, "ratio");
    return 0;
}
