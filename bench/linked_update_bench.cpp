// The linked price update: every part of a 200,000-part price file whose code the
// 200,000-item KORVO stock holds gets its prices rewritten, as the nightly job and the
// "Update Linked Prices" button do. Also the time another station waits for the stock
// file while the update runs.
#include "bench_clock.h"
#include "catalogue/demo_catalogue.h"
#include "linked/linked_table.h"
#include "linked/stock_export.h"
#include "linked_demo.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    constexpr std::size_t kParts = 200'000;
    const std::string priceFile = dir + "/bench-linked.TPS";
    const std::string korvo = dir + "/bench-linked-korvo/";
    if (!core::writeDemoPriceFile(priceFile, core::makeDemoCatalogue(kParts))) return 2;
    if (!testsupport::writeKorvoDemo(korvo, kParts)) return 2;

    const linked::LnkRecord definition{103, "KORVO", "KORVO", korvo, "KVSTOCK.TPS"};
    linked::ExportSettings settings;
    settings.overwrite.cost = settings.overwrite.list = true;
    settings.overwrite.sell = {true, true, true, true, true, true};

    // Another station reads a stock record now and then while the update runs.
    std::atomic<bool> running{true};
    double longestWaitMs = 0;
    std::thread station([&] {
        std::unique_ptr<linked::LinkedTable> stock;
        if (!linked::LinkedTable::open(linked::LinkedFile::ASTK, korvo + "KVSTOCK.TPS", stock))
            return;
        while (running) {
            bench::Stopwatch wait;
            if (stock->dataFile().begin()) stock->dataFile().commit();
            longestWaitMs = std::max(longestWaitMs, wait.seconds() * 1000);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    bench::Stopwatch updating;
    const linked::ExportOutcome outcome = linked::exportStock(
        priceFile, linked::ActiveLink{definition, linked::LinkedFileSet(definition)}, settings,
        linked::StockRun::PriceUpdate, {}, {});
    const double seconds = updating.seconds();
    running = false;
    station.join();
    std::filesystem::remove(priceFile);
    std::filesystem::remove_all(korvo);

    bench::report("linked_update_200k_s", seconds, "s");
    bench::report("linked_updated_parts", static_cast<double>(outcome.counts.updated), "parts");
    bench::report("station_longest_wait_ms", longestWaitMs, "ms");
    bench::report("linked_update_ratio_to_target_10s", seconds / 10, "ratio");
    return outcome.error.empty() && outcome.counts.updated == static_cast<long long>(kParts) ? 0
                                                                                             : 2;
}
