// Upgrades a million-part price file of the earlier layout to the current one.
#include "bench_clock.h"
#include "earlier_files.h"
#include "pricefile/price_file_upgrade.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    const std::string path = dir + "/bench-upgrade.TPS";
    // Writing the earlier-layout file happens before the clock starts, so it is not timed.
    testsupport::writeEarlierPriceFile(path, 1'000'000);
    int reports = 0;
    bench::Stopwatch clock;
    // The callback counts each progress report and returns true each time; it ignores both
    // arguments.
    const store::Status status = core::upgradePriceFile(path, [&](const std::string&, int) {
        ++reports;
        return true;
    });
    const double seconds = clock.seconds();
    // The file is removed before the status is checked, so a failed upgrade leaves nothing behind.
    std::filesystem::remove(path);
    if (!status) {
        std::cerr << status.text << '\n';
        return 2;
    }
    bench::report("upgrade_1m_s", seconds, "s");
    // A ratio below 1 means the upgrade finished within 60 seconds.
    bench::report("upgrade_ratio_to_target_60s", seconds / 60, "ratio");
    bench::report("upgrade_progress_reports", reports, "count");
    return 0;
}
