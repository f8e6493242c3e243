// The price calculation over a million parts in memory (one core), and the
// price listing command over a million-part price file.
#include "bench_clock.h"
#include "catalogue/demo_catalogue.h"
#include "pricing/price_calculator.h"

#include <cstdlib>
#include <filesystem>

namespace {

constexpr std::size_t kParts = 1'000'000;

// Only the calculation loop is timed; opening the file and building the calculator happen before
// the clock starts.
double calculationSeconds(const std::string& path, const std::vector<core::CatRecord>& parts) {
    core::TableContext context;
    core::PriceFile file(context, path);
    core::PriceCalculator calculator(file);
    // Summing the first SELL_INC of every part keeps the results in use. A total of zero or less
    // ends the run with 2.
    double checksum = 0;
    bench::Stopwatch clock;
    for (const auto& part : parts)
        checksum += calculator.calculate(part).SELL_INC[0];
    const double seconds = clock.seconds();
    if (checksum <= 0) std::exit(2);
    return seconds;
}

double listingSeconds(const std::string& cli, const std::string& path) {
    bench::Stopwatch clock;
    // Output goes to /dev/null so that writing to a terminal is not timed. A failed command ends
    // the whole benchmark with 2.
    if (std::system((cli + " prices '" + path + "' > /dev/null").c_str()) != 0) std::exit(2);
    return clock.seconds();
}

} // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    const std::string path = dir + "/bench-prices.TPS";
    const auto parts = core::makeDemoCatalogue(kParts);
    // The same parts are written to the file and priced in memory.
    if (!core::writeDemoPriceFile(path, parts)) return 2;
    const double calculation = calculationSeconds(path, parts);
    const double listing = listingSeconds(PRICEDEX_CLI, path);
    std::filesystem::remove(path);
    bench::report("calc_parts_per_s", kParts / calculation, "per_s");
    // For example, 0.5 s for the million parts gives 2,000,000 per second, a ratio of 2.
    bench::report("calc_ratio_to_target_1m_per_s", kParts / calculation / 1e6, "ratio");
    bench::report("cli_prices_1m_s", listing, "s");
    // A value below 1 means the listing finished in under 5 seconds.
    bench::report("cli_prices_ratio_to_target_5s", listing / 5.0, "ratio");
    return 0;
}
