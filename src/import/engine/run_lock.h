#pragma once

#include "runtime/file_lock.h"

#include <cstdint>
#include <string>

namespace import {

// The lock one run on an import's entry (the import itself, or an undo of it) holds
// for as long as it runs: byte ID of the file "<price file>-lock" beside the price
// file. A run whose lock is free has ended.
class RunLock {
public:
    // Takes the lock of entry `id` without waiting: false when another run holds it
    // (in this process or another) or the lock file cannot be made.
    bool take(const std::string& priceFile, std::int32_t id);
    void release() { m_lock.release(); }

    // Whether a run of entry `id` holds its lock now. Makes no file.
    static bool held(const std::string& priceFile, std::int32_t id);

private:
    runtime::FileLock m_lock;
};

} // namespace import
