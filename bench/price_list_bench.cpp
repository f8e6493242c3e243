// The printed price list of a 100,000-part price file to PDF through pricedex-cli:
// its time and the most memory the program held (pages are drawn as they go).
#include "bench_clock.h"
#include "catalogue/demo_catalogue.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

constexpr std::size_t kParts = 100'000;

} // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    const std::string data = dir + "/bench-price-list-data";
    const std::string path = dir + "/bench-price-list.TPS";
    const std::string pdf = dir + "/bench-price-list.pdf";
    const std::string usage = dir + "/bench-price-list.rss";
    // If the demo file cannot be written, the benchmark ends with 2, like its other failures.
    if (!core::writeDemoPriceFile(path, core::makeDemoCatalogue(kParts))) return 2;
    const std::string cli = PRICEDEX_CLI;
    // init-data prepares the data folder that the print command reads; its output is discarded.
    if (std::system((cli + " init-data --data '" + data + "' > /dev/null 2>&1").c_str()) != 0) return 2;
    bench::Stopwatch clock;
    // With -f %M, /usr/bin/time writes the print's peak resident memory in kilobytes to the usage
    // file. The measured time includes starting time itself.
    const std::string print = "/usr/bin/time -f %M -o '" + usage + "' " + cli + " --data '" +
                              data + "' print price-list '" + path + "' --pdf '" + pdf +
                              "' > /dev/null 2>&1";
    if (std::system(print.c_str()) != 0) return 2;
    const double seconds = clock.seconds();
    double kilobytes = 0;
    // If the usage file is missing or unreadable, kilobytes stays 0.
    std::ifstream(usage) >> kilobytes;
    const auto pdfBytes = std::filesystem::file_size(pdf);
    std::filesystem::remove_all(data);
    for (const std::string& file : {path, pdf, usage})
        std::filesystem::remove(file);
    // An empty PDF counts as failure. The check comes after cleanup, so the files are removed
    // either way.
    if (pdfBytes == 0) return 2;
    bench::report("price_list_100k_s", seconds, "s");
    bench::report("price_list_ratio_to_target_30s", seconds / 30.0, "ratio");
    // For example, 153,600 KB becomes 150 MB, which gives a ratio of 0.5 against the 300 MB
    // target.
    bench::report("price_list_rss_mb", kilobytes / 1024, "MB");
    bench::report("price_list_rss_ratio_to_target_300mb", kilobytes / 1024 / 300.0, "ratio");
    return 0;
}
