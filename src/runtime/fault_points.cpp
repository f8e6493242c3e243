/*
 * Holds one process-wide fault plan, read from the environment on first use, and counts each
 * faultAt call against it. Each call takes the next number from an atomic counter, logs it when a
 * log file is set, and compares it with the failing number.
 */
#include "runtime/fault_points.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace runtime {
namespace {

struct FaultPlan {
    long long failAt = 0;
    bool persistent = false;
    int logFd = -1;
    std::atomic<long long> met{0};
    std::mutex logLock;

    FaultPlan() {
        // atoll gives 0 for a non-numeric value, which leaves failing off.
        if (const char* at = std::getenv("PRICEDEX_FAULT_AT")) failAt = std::atoll(at);
        if (const char* mode = std::getenv("PRICEDEX_FAULT_MODE"))
            persistent = std::strcmp(mode, "persistent") == 0;
        if (const char* log = std::getenv("PRICEDEX_FAULT_LOG"))
            logFd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    }
    bool asked() const { return failAt > 0 || logFd >= 0; }

    void log(long long number, const char* point) {
        if (logFd < 0) return;
        const std::string line = std::to_string(number) + " " + point + "\n";
        // The lock keeps lines written from different threads whole in the file.
        const std::lock_guard<std::mutex> hold(logLock);
        // After a failed write, logging stops rather than being retried at every point.
        if (::write(logFd, line.data(), line.size()) < 0) logFd = -1;
    }
};

FaultPlan& plan() {
    static FaultPlan made;
    return made;
}

} // namespace

bool faultsAsked() {
    return plan().asked();
}

bool faultAt(const char* point) {
    FaultPlan& faults = plan();
    if (!faults.asked()) return false;
    // Example with failAt 3: calls 1 and 2 pass, call 3 fails, and call 4 passes again unless the
    // mode is persistent.
    const long long number = ++faults.met;
    faults.log(number, point);
    // Log-only runs count and log each point but never fail one.
    if (faults.failAt <= 0) return false;
    return faults.persistent ? number >= faults.failAt : number == faults.failAt;
}

} // namespace runtime
