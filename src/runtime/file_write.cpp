/*
 * Writes the program's own files so that a failure leaves the old content in place. appendWhole
 * writes and syncs in place, and on failure undoAppend truncates the file back or removes it.
 * replaceWhole writes a uniquely named file beside the target, syncs and closes it, then renames
 * it over the target and syncs the folder. Before each write and sync, faultAt(point) is asked
 * whether to fail. Errors return as "path: reason" text, and "" means done.
 */
#include "runtime/file_write.h"

#include "runtime/fault_points.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace runtime {
namespace {

std::string why(const std::string& path) {
    return path + ": " + std::strerror(errno);
}

// Failed points look to the caller as a full disk does.
bool refused() {
    // ENOSPC makes the caller's why() text read as a full disk.
    errno = ENOSPC;
    return false;
}

// Syncs the folder's entry so that a rename survives a crash. A folder that cannot be opened is
// skipped, because the rename has already happened. A bare name such as "a.ini" syncs ".".
void syncFolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::string besideName(const std::string& path, const char* tag) {
    // The pid keeps processes apart, and the counter keeps writers in one process apart:
    // "x.ini.tmp-<pid>-1", then "-2".
    static std::atomic<unsigned> made{0};
    return path + "." + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++made);
}

bool writeWhole(int fd, std::string_view bytes, const char* point) {
    for (std::size_t done = 0; done < bytes.size();) {
        // Asked on every pass, so a test can also fail the continuation of a short write.
        if (faultAt(point)) return refused();
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        // A zero-byte write with bytes left would loop forever, so it is reported as a full disk.
        if (written == 0) return refused();
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool syncFile(int fd, const char* point) {
    if (faultAt(point)) {
        errno = EIO;
        return false;
    }
    return ::fsync(fd) == 0;
}

std::string renameOver(const std::string& from, const std::string& to, const char* point) {
    if (faultAt(point)) {
        errno = EIO;
        return why(to);
    }
    if (::rename(from.c_str(), to.c_str()) != 0) return why(to);
    syncFolderOf(to);
    return "";
}

std::string appendWhole(const std::string& path, std::string_view bytes, const char* point,
                        FileBefore* before) {
    FileBefore was;
    // Opened first without creating it, so that a failure knows whether to remove it.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    was.existed = fd >= 0;
    // Created only when the first open found no file; O_EXCL makes a file that appeared between
    // the two opens fail here, so undo never removes a file this call did not make.
    if (!was.existed && errno == ENOENT)
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return why(path);
    struct stat info {};
    // The size that undoAppend truncates back to on failure.
    was.size = ::fstat(fd, &info) == 0 ? static_cast<long long>(info.st_size) : 0;
    if (before) *before = was;
    const bool whole = writeWhole(fd, bytes, point) && syncFile(fd, point);
    // The reason is taken before close(), while errno still holds the failed write's or sync's
    // code.
    const std::string error = whole ? "" : why(path);
    ::close(fd);
    if (!whole) undoAppend(path, was);
    return error;
}

std::string undoAppend(const std::string& path, const FileBefore& before) {
    const int result =
        before.existed ? ::truncate(path.c_str(), before.size) : ::unlink(path.c_str());
    // When there was no file before and there is none now, the undo has nothing left to do and
    // counts as done.
    return result == 0 || (!before.existed && errno == ENOENT) ? "" : why(path);
}

std::string replaceWhole(const std::string& path, std::string_view bytes, const char* point) {
    const std::string beside = besideName(path, "tmp");
    const int fd = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return why(path);
    const bool whole = writeWhole(fd, bytes, point) && syncFile(fd, point);
    std::string error = whole ? "" : why(path);
    // A close error counts only when nothing failed earlier, so the first reason is kept.
    if (::close(fd) != 0 && error.empty()) error = why(path);
    if (error.empty()) error = renameOver(beside, path, point);
    // The temporary file is removed on any failure, and the target is never touched.
    if (!error.empty()) ::unlink(beside.c_str());
    return error;
}

} // namespace runtime
