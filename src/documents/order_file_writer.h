#pragma once

#include "runtime/file_lock.h"
#include "runtime/file_write.h"
#include "store/status.h"

#include <string>

namespace documents {

// The one writer of order files. An order file (the industry file, "stihl.sti") may
// lie in a folder several stations share: while one order is written into it (and,
// for the industry file, handed over and removed), the file is held through
// "<file>-lock" beside it, and every other writer, in this process or on another
// station, waits its turn. Records are appended in place: what the file holds stays.
class HeldOrderFile {
public:
    explicit HeldOrderFile(std::string path) : m_path(std::move(path)) {}

    // Waits for the file to be free, then holds it until this object ends.
    store::Status hold();
    // Appends `bytes` whole (written and synced), or, when that fails, leaves the
    // file as it was.
    store::Status append(const std::string& bytes);
    // Takes back what append() added: the file as it was before (none, if it did
    // not exist).
    store::Status undo();
    // Deletes the file, once what it holds has been handed over.
    store::Status remove();

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    runtime::FileLock m_lock;
    runtime::FileBefore m_before;
};

} // namespace documents
