#include "documents/order_file_writer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace documents {
namespace {

store::Status failed(const std::string& path, int code = store::kFileSystemError) {
    return store::makeStatus(code, path + ": " + std::strerror(errno));
}

bool writeAll(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return ::fsync(fd) == 0;
}

} // namespace

store::Status HeldOrderFile::hold() {
    std::string error;
    if (!m_lock.take(m_path + "-lock", 0, true, error))
        return store::makeStatus(store::kFileLocked, error);
    return {};
}

store::Status HeldOrderFile::append(const std::string& bytes) {
    // Opened first without creating it, so that undo() knows whether it was there.
    int fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    m_existed = fd >= 0;
    if (!m_existed && errno == ENOENT)
        fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return failed(m_path, errno == EACCES ? store::kAccessDenied : store::kFileSystemError);
    struct stat info {};
    m_size = ::fstat(fd, &info) == 0 ? static_cast<long long>(info.st_size) : 0;
    const bool whole = writeAll(fd, bytes);
    const store::Status status = whole ? store::Status{} : failed(m_path);
    ::close(fd);
    if (!whole) undo();
    return status;
}

store::Status HeldOrderFile::undo() {
    const int result = m_existed ? ::truncate(m_path.c_str(), m_size) : ::unlink(m_path.c_str());
    return result == 0 || (!m_existed && errno == ENOENT) ? store::Status{} : failed(m_path);
}

store::Status HeldOrderFile::remove() {
    return ::unlink(m_path.c_str()) == 0 ? store::Status{} : failed(m_path);
}

} // namespace documents
