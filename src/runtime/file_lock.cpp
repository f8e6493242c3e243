/*
 * Locks one byte of a lock file with an open-file-description lock held through the descriptor in
 * m_fd, so closing that descriptor is what frees the lock. take opens or creates the file and
 * locks the byte, release closes it, and held tests from a separate descriptor whether anyone
 * holds the byte.
 */
#include "runtime/file_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace runtime {
namespace {

struct flock byteOf(std::int64_t byte, short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = byte;
    range.l_len = 1;
    return range;
}

} // namespace

bool FileLock::take(const std::string& lockFile, std::int64_t byte, bool wait, std::string& error) {
    // Any lock this object already holds is given up first, even if the new attempt then fails.
    release();
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = lockFile + ": " + std::strerror(errno);
        return false;
    }
    struct flock range = byteOf(byte, F_WRLCK);
    int result;
    do
        result = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range);
    while (result != 0 && errno == EINTR);
    // Without wait, a byte held elsewhere fails at once. The descriptor is closed so that nothing
    // stays open.
    if (result != 0) {
        error = lockFile + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void FileLock::release() {
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
}

bool FileLock::held(const std::string& lockFile, std::int64_t byte) {
    const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    // A missing lock file means no one holds the byte.
    if (fd < 0) return false;
    struct flock range = byteOf(byte, F_WRLCK);
    // OFD locks conflict between separate opens, so a lock this same process holds through a
    // FileLock is also reported as held.
    const bool locked = ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

} // namespace runtime
