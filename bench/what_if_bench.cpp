// A what-if over a 1,000,000-part price file: every part priced as the file stands and
// with a markup, a discount and the tax rate of "*" changed (target at most 1,000 ms).
#include "bench_clock.h"
#include "catalogue/demo_catalogue.h"
#include "pricing/what_if.h"

#include <filesystem>

namespace {

constexpr std::size_t kParts = 1'000'000;
constexpr double kTargetMs = 1000;

} // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    const std::string path = dir + "/bench-what-if.TPS";
    if (!core::writeDemoPriceFile(path, core::makeDemoCatalogue(kParts))) return 2;
    const std::vector<core::RateChange> changes{{core::RateChange::Table::Markup, "A", 40},
                                                {core::RateChange::Table::Discount, "B", 25},
                                                {core::RateChange::Table::Tax, "*", 12.5}};
    double best = 1e9;
    long long changed = 0;
    for (int run = 0; run < 2; ++run) {
        bench::Stopwatch clock;
        const core::WhatIfSummary summary = core::whatIf(path, changes);
        best = std::min(best, clock.seconds() * 1000);
        if (!summary.status || summary.parts != static_cast<long long>(kParts)) return 2;
        changed = summary.changed;
    }
    std::filesystem::remove(path);
    bench::report("what_if_1m_ms", best, "ms");
    bench::report("what_if_ratio_to_target_1000ms", best / kTargetMs, "ratio");
    bench::report("what_if_parts_changed", static_cast<double>(changed), "parts");
    return 0;
}
