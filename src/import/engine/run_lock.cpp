#include "import/engine/run_lock.h"

#include <fcntl.h>
#include <unistd.h>

namespace import {
namespace {

std::string lockPath(const std::string& priceFile) {
    return priceFile + "-lock";
}

// Locks of an open file description, not of the process: another run in the same
// process conflicts with it, and closing some other descriptor of the file does
// not release it.
struct flock byteOf(std::int32_t id, short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = id;
    range.l_len = 1;
    return range;
}

} // namespace

bool RunLock::take(const std::string& priceFile, std::int32_t id) {
    release();
    const int fd = ::open(lockPath(priceFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    struct flock range = byteOf(id, F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void RunLock::release() {
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
}

bool RunLock::held(const std::string& priceFile, std::int32_t id) {
    const int fd = ::open(lockPath(priceFile).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock range = byteOf(id, F_WRLCK);
    const bool locked = ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

} // namespace import
