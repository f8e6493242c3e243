/*
 * Lets only one run at a time work on an import entry. It takes the entry's lock, keyed by its
 * number, on a file next to the price file.
 */
#include "import/engine/run_lock.h"

namespace import {
namespace {

std::string lockPath(const std::string& priceFile) {
    return priceFile + "-lock";
}

} // namespace

bool RunLock::take(const std::string& priceFile, std::int32_t id) {
    std::string error;
    // The error text is dropped, so a caller learns only that the lock was not taken.
    return m_lock.take(lockPath(priceFile), id, false, error);
}

bool RunLock::held(const std::string& priceFile, std::int32_t id) {
    return runtime::FileLock::held(lockPath(priceFile), id);
}

} // namespace import
