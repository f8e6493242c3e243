// A 1,000,000-part OMC Partbook catalogue imported by pricedex-cli into a new price
// file, against the sqlite3 shell copying the same rows into a keyless table of the
// parts' columns and then creating the same keys.
#include "bench_clock.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kParts = 1'000'000;
constexpr int kRuns = 2;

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

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const std::string dir = argc > 1 ? argv[1] : fs::temp_directory_path().string();
    const std::string data = dir + "/bench-partbook-data";
    const std::string catalogue = dir + "/PBOOK.TPS";
    // Run in the data folder: the new price file goes to its DATA folder.
    const std::string target = data + "/DATA/PBOOK.TPS";
    const std::string baseline = dir + "/bench-partbook-shell.db";
    const std::string cli = PRICEDEX_CLI;
    fs::remove_all(data);
    fs::remove(catalogue);
    if (!shell(cli + " init-data --data '" + data + "' > /dev/null 2>&1") ||
        !shell(std::string(WRITE_CATALOGUE) + " partbook '" + catalogue + "'") ||
        !shell("sqlite3 '" + catalogue + "' \"" + fillCatalogue() + "\""))
        return 2;
    double ours = 1e9, theirs = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        fs::remove(target);
        fs::remove(baseline);
        bench::Stopwatch shellClock;
        if (!shell("sqlite3 '" + baseline + "' \"ATTACH '" + catalogue + "' AS src; " + kBaseline +
                   "\""))
            return 2;
        theirs = std::min(theirs, shellClock.seconds());
        bench::Stopwatch clock;
        if (!shell("cd '" + data + "' && " + cli + " --data . import-partbook '" + catalogue +
                   "' > /dev/null 2>&1"))
            return 2;
        ours = std::min(ours, clock.seconds());
    }
    fs::remove_all(data);
    fs::remove(catalogue);
    fs::remove(baseline);
    bench::report("import_partbook_1m_s", ours, "s");
    bench::report("import_partbook_sqlite3_s", theirs, "s");
    bench::report("import_partbook_ratio_vs_sqlite3", ours / theirs, "ratio");
    return 0;
}
