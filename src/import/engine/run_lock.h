#pragma once

#include <cstdint>
#include <string>

namespace import {

// The lock one run on an import's entry (the import itself, or an undo of it) holds
// for as long as it runs: a byte-range lock on byte ID of the file "<price file>-lock"
// beside the price file. The system releases it when the process ends, however it
// ends, and the lock is seen by every process and station that shares the folder,
// as the price file's own locks are. A run whose lock is free has ended.
class RunLock {
public:
    RunLock() = default;
    ~RunLock() { release(); }
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // Takes the lock of entry `id` without waiting: false when another run holds it
    // (in this process or another) or the lock file cannot be made.
    bool take(const std::string& priceFile, std::int32_t id);
    void release();

    // Whether a run of entry `id` holds its lock now. Makes no file.
    static bool held(const std::string& priceFile, std::int32_t id);

private:
    int m_fd = -1;
};

} // namespace import
