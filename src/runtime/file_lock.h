#pragma once

#include <cstdint>
#include <string>

namespace runtime {

// A lock on one byte of a lock file: seen by every process and station that shares
// the folder (the system's byte-range locks, as data files use them), held by an
// open file description rather than the process, so two holders in one process
// conflict too, and released by the system when the process ends, however it ends.
class FileLock {
public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes byte `byte` of `lockFile` (made when missing); with `wait`, waits for
    // its holder to let go. False, with the reason in `error`, when it is held and
    // `wait` is false, or when the lock file cannot be made.
    bool take(const std::string& lockFile, std::int64_t byte, bool wait, std::string& error);
    void release();

    // Whether someone holds byte `byte` of `lockFile` now. Makes no file.
    static bool held(const std::string& lockFile, std::int64_t byte);

private:
    int m_fd = -1;
};

} // namespace runtime
