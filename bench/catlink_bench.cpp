// catlink as PartSmart starts it: a request of 100 price inquiries against a
// million-part price file, timed from the process's start to its exit.
#include "bench_clock.h"
#include "catalogue/demo_catalogue.h"
#include "catlink/manufacturer_tables.h"
#include "pricefile/table_names.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>

// Provides the current environment to posix_spawn, so the child process inherits it.
extern char** environ;

namespace {

constexpr std::size_t kParts = 1'000'000;
constexpr std::size_t kInquiries = 100;
// The target for one request of 100 inquiries, in milliseconds.
constexpr double kTargetMs = 50;

// One run of catlink in `work`: its seconds, or a negative number when it failed.
double runSeconds(const std::string& work, const std::string& request, const std::string& ini) {
    // The old response is removed, so a leftover answer from the previous run cannot be read as
    // this run's answer.
    std::ofstream(work + "/REQ.TXT", std::ios::binary) << request;
    std::filesystem::remove(work + "/RESP.TXT");
    std::string program = CATLINK_PROGRAM, req = work + "/REQ.TXT", resp = work + "/RESP.TXT",
                flag = "/i", iniFile = ini;
    // The argument vector has the form REQUEST RESPONSE /i INIFILE. The strings are mutable copies
    // because argv needs char*.
    char* argv[] = {program.data(), req.data(), resp.data(), flag.data(), iniFile.data(), nullptr};
    bench::Stopwatch clock;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = clock.seconds();
    // Returns -1 when the spawn fails, the program does not exit normally, or it exits with a
    // non-zero status.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file. A missing file gives an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

int main(int argc, char** argv) {
    const std::string base = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    const std::string dir = base + "/bench-catlink", data = dir + "/DATA", work = dir + "/work";
    // Every run starts from an empty folder.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(work);
    // The command-line tool builds the DATA folder, with its output discarded. A non-zero exit
    // ends the benchmark with 2.
    if (std::system(
            (std::string(PRICEDEX_CLI) + " init-data --data '" + data + "' >/dev/null").c_str()) !=
        0)
        return 2;
    const auto parts = core::makeDemoCatalogue(kParts);
    const std::string priceFile = data + "/DEMO.TPS";
    if (const store::Status written = core::writeDemoPriceFile(priceFile, parts); !written) {
        std::fprintf(stderr, "%s\n", written.text.c_str());
        return 2;
    }
    // The system table names must point at data before the OEM table is opened below.
    core::setSystemTableNames(data);
    {
        core::TableContext context;
        core::OpenedTable<catlink::OemRecord> oem(context, core::systemTableName("OEM_FILE"),
                                                  catlink::oemLayout());
        // Adds a single manufacturer row that names DEMO and the path of the price file.
        oem.record = {1, "DEMO", "0", "DEMO PARTS", priceFile};
        if (!oem.add()) return 2;
    }
    const std::string ini = dir + "/catlink.ini";
    // The DATAPATH written here ends with a slash.
    std::ofstream(ini) << "[DATA]\nDATAPATH=" << data << "/\n";
    std::string request = "$V 4\r\n";
    // Parts spread over the file; catlink drops leading zeros, as PartSmart's codes have none.
    for (std::size_t i = 0, at = 0; i < kInquiries; ++i, at += 9973) {
        while (parts[at % kParts].CODE.front() == '0')
            ++at;
        request += "DE DEMO\r\ndI " + parts[at % kParts].CODE + "\r\nd*\r\n";
    }
    // This first run is not timed. It also serves as the check, and on failure it prints the log.
    if (runSeconds(work, request, ini) < 0) { // the first run brings the files in
        std::fprintf(stderr, "catlink failed: %s\n", contents(dir + "/catlink.log").c_str());
        return 2;
    }
    const std::string answer = contents(work + "/RESP.TXT");
    std::size_t answered = 0;
    // Counts every "\r\nsD " that is not followed straight away by "\r". An answer line with
    // nothing after its marker counts as a part that was not found.
    for (std::size_t at = answer.find("\r\nsD "); at != std::string::npos;
         at = answer.find("\r\nsD ", at + 1))
        answered += answer.compare(at, 6, "\r\nsD \r") != 0;
    if (answered != kInquiries) {
        std::fprintf(stderr, "%zu of %zu inquiries found their part\n", answered, kInquiries);
        return 2;
    }
    bool failed = false;
    // Takes the median of three runs. One failure in any run is enough to fail the whole
    // benchmark.
    const auto timed = [&](const std::string& text) {
        return bench::medianSeconds([&] {
            const double seconds = runSeconds(work, text, ini);
            failed = failed || seconds < 0;
            return seconds;
        });
    };
    const double inquiries = timed(request) * 1000;
    // A request that contains only its version line measures the fixed cost of starting and ending
    // the program.
    const double empty = timed("$V 4\r\n") * 1000;
    std::filesystem::remove_all(dir);
    if (failed) return 2;
    bench::report("catlink_100_inquiries_ms", inquiries, "ms");
    bench::report("catlink_empty_request_ms", empty, "ms");
    bench::report("catlink_100_inquiries_ratio_to_target_50ms", inquiries / kTargetMs, "ratio");
    return 0;
}
