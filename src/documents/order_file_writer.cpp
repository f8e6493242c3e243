/*
 * Carries out HeldOrderFile through runtime helpers. A lock file beside the order file holds it,
 * appends are written whole and record the file's prior state in m_before for undo(), and removal
 * uses unlink.
 */
#include "documents/order_file_writer.h"

#include "runtime/file_write.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace documents {
namespace {

store::Status failed(const std::string& why) {
    // The runtime helpers return an empty message on success; any other message becomes a file
    // system error.
    return why.empty() ? store::Status{} : store::makeStatus(store::kFileSystemError, why);
}

} // namespace

store::Status HeldOrderFile::hold() {
    std::string error;
    // The lock is a separate file named after the order file with "-lock" added.
    if (!m_lock.take(m_path + "-lock", 0, true, error))
        return store::makeStatus(store::kFileLocked, error);
    return {};
}

store::Status HeldOrderFile::append(const std::string& bytes) {
    return failed(runtime::appendWhole(m_path, bytes, "order file write", &m_before));
}

store::Status HeldOrderFile::undo() { return failed(runtime::undoAppend(m_path, m_before)); }

store::Status HeldOrderFile::remove() {
    // A failed unlink reports the path with the system's reason for errno.
    return ::unlink(m_path.c_str()) == 0
               ? store::Status{}
               : failed(m_path + ": " + std::strerror(errno));
}

} // namespace documents
