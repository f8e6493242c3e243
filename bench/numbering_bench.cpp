// Four stations numbering 500 orders each at once on one data folder, as four order
// forms would: the numbers per second across them, and any number given twice.
#include "bench_clock.h"
#include "documents/document_tables.h"
#include "documents/document_types.h"
#include "frame/startup.h"
#include "pricefile/table_names.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
    // The first argument picks the parent folder; without one, the system temp folder is used.
    const std::string base = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    const std::string dir = base + "/bench-numbering";
    // Each run starts from an empty folder, because the completeness check below expects exactly
    // the numbers 101 to 2100.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    constexpr int kStations = 4, kEach = 500;
    {
        // This runs in its own block so that the context and the opened order table are destroyed
        // before the four stations open the same folder.
        core::startUp(dir, dir + "/state.ini",
                      core::StartupSteps{{}, {}, {documents::ensureDocumentTypes}});
        core::TableContext context;
        core::OpenedTable<documents::OrhRecord> orders(context, core::systemTableName("ORH_FILE"),
                                                       documents::orhLayout());
    }
    // Builds one shell line that starts every station in the background and then waits for all of
    // them, for example "cd 'dir' && (N 'dir' 500 > station0.txt & … wait)". Each station writes
    // its numbers to its own file.
    std::string command = "cd '" + dir + "' && (";
    for (int i = 0; i < kStations; ++i)
        command += std::string(NUMBER_ORDERS) + " '" + dir + "' " + std::to_string(kEach) +
                   " > station" + std::to_string(i) + ".txt & ";
    command += "wait)";
    bench::Stopwatch numbering;
    // The timing covers the whole shell command, including the start-up of each station process.
    if (std::system(command.c_str()) != 0) return 2;
    const double seconds = numbering.seconds();
    std::vector<long long> given;
    for (int i = 0; i < kStations; ++i) {
        std::ifstream numbers(dir + "/station" + std::to_string(i) + ".txt");
        // Reads whitespace-separated integers until the first token that does not parse.
        for (long long number; numbers >> number;)
            given.push_back(number);
    }
    std::sort(given.begin(), given.end());
    // After sorting, unique gathers one copy of each value at the front. For example, 101, 102,
    // 102, 103 gives distinct 3 and one duplicate.
    const auto distinct = std::unique(given.begin(), given.end()) - given.begin();
    const double duplicates = static_cast<double>(given.size()) - static_cast<double>(distinct);
    // The check asks for 2000 numbers running from 101 to 2100. Together with zero duplicates,
    // this means every number in that range was given exactly once.
    const bool complete = given.size() == std::size_t{kStations * kEach} && given.front() == 101 &&
                          given.back() == 100 + kStations * kEach;
    std::filesystem::remove_all(dir);
    const double perSecond = static_cast<double>(given.size()) / seconds;
    bench::report("numbering_per_s", perSecond, "numbers/s");
    bench::report("numbering_duplicates", duplicates, "numbers");
    bench::report("numbering_missing",
                  static_cast<double>(kStations * kEach) - static_cast<double>(distinct),
                  "numbers");
    // A ratio above 1 means more than 200 numbers per second across all stations.
    bench::report("numbering_ratio_to_target_200_per_s", perSecond / 200, "ratio");
    // The exit code is 0 only when the set is complete and has no duplicates.
    return complete && duplicates == 0 ? 0 : 2;
}
