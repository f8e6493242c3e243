// Find Part over ten price files of a million parts: a keystroke of a code and of two
// description words answered with the first 50 rows; what the search index costs an
// import's writes and the file's size. The parts are the demo catalogue's; the price
// files are copies of one (the same codes in each, as when suppliers share parts).
#include "bench_clock.h"
#include "catalogue/demo_catalogue.h"
#include "finder/part_search.h"
#include "pricefile/part_search_index.h"
#include "pricefile/price_file.h"

#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

using namespace bench;
namespace fs = std::filesystem;

constexpr int kRowsOnScreen = 50;

void check(const store::Status& status, const char* what) {
    if (status) return;
    std::fprintf(stderr, "%s: %s\n", what, status.text.c_str());
    std::exit(2);
}

// The slowest of the keystrokes that type `text`, each the median of three searches.
double slowestKeystrokeMs(finder::PartSearch& search, const std::string& text) {
    double slowest = 0;
    for (std::size_t typed = 1; typed <= text.size(); ++typed) {
        if (text[typed - 1] == ' ') continue;
        const std::string prefix = text.substr(0, typed);
        const double seconds = medianSeconds([&] {
            Stopwatch clock;
            const auto rows = search.find(prefix, kRowsOnScreen);
            if (rows.empty()) std::fprintf(stderr, "nothing found for %s\n", prefix.c_str());
            return clock.seconds();
        });
        slowest = std::max(slowest, seconds * 1000);
    }
    return slowest;
}

// Seconds to write `parts` over the parts of the price file at `path` as an import
// does (the store's upsert, in batches of one transaction), with or without its index.
double importSeconds(const std::string& path, const std::vector<core::CatRecord>& parts,
                     bool withIndex) {
    core::TableContext context;
    core::PriceFile file(context, path);
    store::DataFile& db = file.CAT.table().file();
    if (!withIndex) check(db.dropSearchIndex(file.CAT.spec()), "dropping the index");
    db.useBulkCache();
    std::vector<std::size_t> fields(file.CAT.spec().fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = i;
    const int byCode = file.CAT.key("K_CODE");
    Stopwatch clock;
    constexpr std::size_t kBatch = 20'000;
    for (std::size_t i = 0; i < parts.size(); i += kBatch) {
        check(db.begin(), "begin");
        for (std::size_t j = i; j < std::min(parts.size(), i + kBatch); ++j) {
            file.CAT.record = parts[j];
            bool added = false;
            check(file.CAT.addOrUpdate(byCode, fields, added), "import write");
        }
        check(db.commit(), "commit");
    }
    return clock.seconds();
}

// The supplier's next list: every part with a new price, every tenth with a new
// description, and as many new parts again as a tenth of the list.
std::vector<core::CatRecord> nextList(std::vector<core::CatRecord> parts) {
    std::mt19937 random(7);
    const std::size_t count = parts.size();
    for (std::size_t i = 0; i < count; ++i) {
        parts[i].LIST = parts[i].LIST * 1.05;
        if (i % 10 == 0) parts[i].DESC = "NEW " + parts[i].DESC;
    }
    for (std::size_t i = 0; i < count / 10; ++i) {
        core::CatRecord part = parts[i];
        part.CODE = "N" + std::to_string(random());
        parts.push_back(part);
    }
    return parts;
}

} // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : fs::temp_directory_path().string();
    const std::size_t partsPerFile = argc > 2 ? std::stoul(argv[2]) : 1'000'000;
    const int files = argc > 3 ? std::stoi(argv[3]) : 10;
    const std::string first = dir + "/bench-find-0.TPS";
    const auto parts = core::makeDemoCatalogue(partsPerFile);
    check(core::writeDemoPriceFile(first, parts), "writing the price file");
    std::vector<std::string> paths{first};
    for (int i = 1; i < files; ++i) {
        paths.push_back(dir + "/bench-find-" + std::to_string(i) + ".TPS");
        fs::copy_file(first, paths.back(), fs::copy_options::overwrite_existing);
    }
    report("find_parts", static_cast<double>(partsPerFile) * files, "parts");
    {
        finder::PartSearch search(paths);
        search.find(parts[partsPerFile / 2].CODE, kRowsOnScreen); // opens every file
        report("find_keystroke_code_ms", slowestKeystrokeMs(search, parts[partsPerFile / 3].CODE),
               "ms");
        report("find_keystroke_words_ms", slowestKeystrokeMs(search, "fuel filt"), "ms");
    }
    const std::string plain = dir + "/bench-find-plain.TPS";
    fs::copy_file(first, plain, fs::copy_options::overwrite_existing);
    {
        core::TableContext context;
        core::PriceFile file(context, plain);
        check(file.CAT.table().file().dropSearchIndex(file.CAT.spec()), "dropping the index");
    }
    if (std::system(("sqlite3 '" + plain + "' VACUUM").c_str()) != 0) {
        std::fprintf(stderr, "the sqlite3 shell could not compact %s\n", plain.c_str());
        return 2;
    }
    const double withIndexBytes = static_cast<double>(fs::file_size(first));
    const double plainBytes = static_cast<double>(fs::file_size(plain));
    report("find_index_size_overhead_pct", (withIndexBytes - plainBytes) / plainBytes * 100, "%");
    const auto list = nextList(parts);
    const std::string copy = dir + "/bench-find-import.TPS";
    double seconds[2] = {0, 0};
    for (const bool withIndex : {false, true}) {
        seconds[withIndex] = medianSeconds([&] {
            fs::copy_file(first, copy, fs::copy_options::overwrite_existing);
            return importSeconds(copy, list, withIndex);
        });
    }
    report("find_index_import_overhead_pct", (seconds[1] - seconds[0]) / seconds[0] * 100, "%");
    for (const auto& path : paths) fs::remove(path);
    fs::remove(plain);
    fs::remove(copy);
    return 0;
}
