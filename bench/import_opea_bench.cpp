// A zipped delivery of 500,000 parts (a data file and a notes file with two lines for
// every tenth part, half of the codes new) imported by pricedex-cli into a price file
// of 500,000 parts while a second station and a plain SQLite client save every 100 ms;
// against the sqlite3 shell's best plain upsert of the same rows into a copy of the same
// file. Each side is the median of three runs.
#include "bench_clock.h"
#include "import_bench_data.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace bench;

namespace {

constexpr const char* kDelivery = "OPEABN";

// Cuts text to the field's width so that a long value cannot widen a fixed-width field; shorter
// text is padded by the `%-Ns` format that takes it.
std::string cut(const std::string& text, std::size_t width) {
    return text.substr(0, width);
}

bool hasNotes(std::size_t line) {
    return line % 10 == 0;
}

// The same two lines the notes file holds for this part, joined by a newline; it goes into the CSV
// as one quoted field.
std::string notesOf(const ListLine& line) {
    return "Fits " + line.code + " and later\nOrder with its gasket";
}

// The delivery's data and notes files, and the same rows as CSV for the shell.
void writeDelivery(const std::string& dir, const std::vector<ListLine>& lines) {
    std::ofstream data(dir + "/" + kDelivery + ".DAT", std::ios::binary);
    std::ofstream notes(dir + "/" + kDelivery + ".TXT", std::ios::binary);
    std::ofstream csv(dir + "/opea-list.csv", std::ios::binary);
    csv << "CODE,DESC,LIST,SELL,DISC_CODE,SUPER,STATUS,TAX_CODE,MIN_ORDER,CLASS_CODE,SPARE,"
           "NOTES\n";
    // With every field within its width, a data line is 128 bytes and a part's two notes lines are
    // 200.
    char buffer[400];
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ListLine& l = lines[i];
        // Every thirteenth line is superseded by "R" followed by its own code; the data line cuts
        // that to 20 characters.
        const std::string super = i % 13 == 0 ? "R" + l.code : "";
        // The list price goes into the data line as whole cents, zero-padded to ten digits: 12.5
        // becomes 1250 and then "0000001250".
        const long cents = std::lround(l.list * 100);
        std::snprintf(buffer, sizeof buffer,
                      "STHL261209%-20s%-35s%010ld%10.2f%-2s%-20s%-1s%-1sY%04d%-4s%-8s\r\n",
                      cut(l.code, 20).c_str(), cut(l.desc, 35).c_str(), cents, l.sell,
                      cut(l.disc, 2).c_str(), cut(super, 20).c_str(), l.status.c_str(),
                      cut(l.tax, 1).c_str(), l.minimum, cut(l.group, 4).c_str(), "SP");
        data << buffer;
        // Lines without notes get an empty NOTES field in the CSV, which the upsert turns into
        // keeping the part's existing note.
        const std::string memo = hasNotes(i) ? notesOf(l) : "";
        if (hasNotes(i)) {
            // Each noted part gets two lines, numbered 01 and 02, each text padded to 65
            // characters.
            std::snprintf(buffer, sizeof buffer,
                          "STHL261209%-20s01N%-65s\r\nSTHL261209%-20s02N%-65s\r\n", l.code.c_str(),
                          ("Fits " + l.code + " and later").c_str(), l.code.c_str(),
                          "Order with its gasket");
            notes << buffer;
        }
        // LIST is the rounded cents divided back, and the code, description and codes are cut as
        // in the data line, so the shell loads the values the delivery holds.
        std::snprintf(buffer, sizeof buffer, "%s,%s,%.2f,%.2f,%s,%s,%s,%s,%d,%s,SP,\"%s\"\n",
                      cut(l.code, 20).c_str(), cut(l.desc, 35).c_str(),
                      static_cast<double>(cents) / 100, l.sell, cut(l.disc, 2).c_str(),
                      super.c_str(), l.status.c_str(), cut(l.tax, 1).c_str(), l.minimum,
                      cut(l.group, 4).c_str(), memo.c_str());
        csv << buffer;
    }
}

// Builds "DESC = excluded.DESC, LIST = excluded.LIST, ..."; the empty `updates` string marks the
// first field, which gets no leading comma.
void writeOpeaUpsert(const std::string& path, const std::string& csv) {
    const char* fields[] = {"DESC",   "LIST",     "SELL",      "DISC_CODE",  "SUPER",
                            "STATUS", "TAX_CODE", "MIN_ORDER", "CLASS_CODE", "SPARE"};
    std::string updates;
    for (const char* field : fields)
        updates += std::string(updates.empty() ? "" : ", ") + field + " = excluded." + field;
    std::ofstream out(path);
    // A negative cache_size is in KiB, so 96 MiB. The list goes into the temp schema, leaving the
    // price file's tables untouched. SQLite needs a WHERE clause ahead of ON CONFLICT in INSERT
    // ... SELECT, hence "WHERE true".
    out << "PRAGMA cache_size=-98304;\n"
        << ".import --csv --schema temp '" << csv << "' list\n"
        << "INSERT INTO CAT_FILE (CODE, DESC, LIST, SELL, DISC_CODE, SUPER, STATUS, TAX_CODE, "
           "MIN_ORDER, CLASS_CODE, SPARE, NOTES) SELECT CODE, DESC, LIST, SELL, DISC_CODE, "
           "SUPER, STATUS, TAX_CODE, MIN_ORDER, CLASS_CODE, SPARE, NOTES FROM temp.list WHERE "
           "true ON CONFLICT(CODE) DO UPDATE SET "
        << updates << ", NOTES = coalesce(nullif(excluded.NOTES, ''), NOTES);\n";
}

} // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    // Unlike the other import benchmarks, the part count is set here, defaulting to 500,000.
    kParts = argc > 2 ? std::stoul(argv[2]) : 500'000;
    const std::string priceFile = dir + "/bench-opea.TPS",
                      upsertScript = dir + "/bench-opea-upsert.sql",
                      upsertCopy = dir + "/bench-opea-upsert.TPS",
                      zip = dir + "/" + kDelivery + ".ZIP";
    {
        // The catalogue and its list live only in this block, so their memory is freed before the
        // timed runs.
        const auto parts = core::makeDemoCatalogue(kParts);
        if (!core::writeDemoPriceFile(priceFile, parts)) return 2;
        writeDelivery(dir, makeList(parts));
    }
    // `zip -m` moves the data and notes files into the archive, so only the ZIP remains for the
    // import.
    timed("cd '" + dir + "' && zip -q -m " + kDelivery + ".ZIP " + kDelivery + ".DAT " + kDelivery +
          ".TXT");
    writeOpeaUpsert(upsertScript, dir + "/opea-list.csv");
    // The untouched copy is made after the price file is written; every import and upsert run
    // starts from it.
    std::filesystem::copy_file(priceFile, pristineOf(priceFile),
                               std::filesystem::copy_options::overwrite_existing);
    ImportRuns runs;
    const double imported = timeImports(
        dir, std::string(PRICEDEX_CLI) + " import-opea '" + zip + "' --into '" + priceFile + "'",
        priceFile, pristineOf(priceFile), runs);
    const double upserted =
        timeOnCopies("sqlite3 '" + upsertCopy + "' < '" + upsertScript + "' > /dev/null",
                     upsertCopy, pristineOf(priceFile));
    // BENCH_KEEP leaves the files for profiling.
    for (const std::string& file :
         {priceFile, pristineOf(priceFile), upsertScript, upsertCopy, zip, dir + "/opea-list.csv",
          dir + "/" + kDelivery + ".DAT", dir + "/" + kDelivery + ".TXT"})
        if (!std::getenv("BENCH_KEEP")) std::filesystem::remove(file);
    report("import_opea_500k_s", imported, "s");
    report("sqlite3_upsert_500k_s", upserted, "s");
    report("import_opea_ratio_vs_sqlite3_upsert", imported / upserted, "ratio");
    reportRuns("import_opea", runs);
    return 0;
}
