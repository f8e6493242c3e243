/*
 * Opens tables for a TableContext. Each table name maps to one file connection, shared by all open
 * tables of that file, and a use count per table lets repeated opens reuse it and the last close
 * drop the file. A first open finds or creates the file, waiting out a lock left by an interrupted
 * write. It then checks the table against its spec and creates it with its search index, or
 * rebuilds its keys, or shows a standard message when the check fails.
 */
#include "pricefile/open_table.h"

#include "pricefile/part_search_index.h"
#include "pricefile/standard_message.h"
#include "pricefile/table_names.h"
#include "store/data_file.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace core {
namespace {

// How long to wait for a file that an interrupted write left locked.
constexpr auto kRecoveryWait = std::chrono::seconds(5);

// Retries every 100 ms while the file reports locked, for up to 5 seconds. Any other status,
// success included, returns at once; after the deadline the locked status itself is returned.
store::Status openWithRecovery(const std::string& path, std::shared_ptr<store::DataFile>& file) {
    store::Status status = store::DataFile::open(path, store::OpenMode::Shared, file);
    const auto deadline = std::chrono::steady_clock::now() + kRecoveryWait;
    while (status.code == store::kFileLocked && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        status = store::DataFile::open(path, store::OpenMode::Shared, file);
    }
    return status;
}

} // namespace

// Record-not-found and duplicate-key count as success; any other failed status shows standard
// message 4.
void requireSeedRecord(const std::string& fullName, const store::Status& status) {
    // A duplicate is the same seed added by another station starting at the same moment.
    if (!status && status.code != store::kRecordNotFound && status.code != store::kDuplicateKey)
        standardMessage(4, {errorItem(status), fileLabel(fullName)});
}

std::shared_ptr<store::DataFile> TableContext::open(const std::string& fullName,
                                                    const store::TableSpec& spec) {
    const TableName name = splitTableName(fullName);
    // m_uses is keyed by full table name and m_files by file path, so a repeat open of the same
    // table skips both the file and the table checks.
    if (m_uses[fullName] > 0) {
        ++m_uses[fullName];
        // at() relies on the file staying in m_files while any table of it has uses, which close
        // keeps.
        return m_files.at(name.file);
    }
    // When another table of the same file is already open, openFile hands back that connection, so
    // only the table check runs.
    std::shared_ptr<store::DataFile> file = openFile(fullName, name.file);
    ensureTable(*file, fullName, spec);
    m_uses[fullName] = 1;
    return file;
}

std::shared_ptr<store::DataFile> TableContext::openFile(const std::string& fullName,
                                                        const std::string& path) {
    if (auto open = m_files.find(path); open != m_files.end()) return open->second;
    std::shared_ptr<store::DataFile> file;
    store::Status status = openWithRecovery(path, file);
    if (status.code == store::kFileNotFound) {
        status = store::DataFile::create(path, file);
        // Another station made it in the meantime: its file is the one to open.
        if (!status && store::DataFile::exists(path)) status = openWithRecovery(path, file);
        if (!status) standardMessage(4, {errorItem(status), fileLabel(fullName)});
    } else if (!status) {
        standardMessage(30, {fileLabel(fullName), errorItem(status)});
    }
    // Cached by path, so later tables of this file share the same connection.
    m_files[path] = file;
    return file;
}

void TableContext::ensureTable(store::DataFile& file, const std::string& fullName,
                               const store::TableSpec& spec) {
    // checkTable compares the stored table with spec; its status selects one of the branches
    // below.
    store::Status status = file.checkTable(spec);
    if (status.code == store::kFileNotFound) {
        store::Status created = file.createTable(spec);
        // A new table also gets its search index; a failure in either step shows message 5.
        if (created) created = keepSearchIndexOf(file, spec);
        if (!created) standardMessage(5, {errorItem(created), tableLabel(fullName)});
        return;
    }
    // Missing keys show message 2 and are then rebuilt from spec; a failed rebuild shows message
    // 3.
    if (status.code == store::kKeysNeedRebuilding) {
        standardMessage(2, {tableLabel(fullName)});
        if (store::Status rebuilt = file.buildKeys(spec); !rebuilt)
            standardMessage(3, {errorItem(rebuilt), tableLabel(fullName)});
        return;
    }
    // A differing layout shows message 1 before the general failure check below.
    if (status.code == store::kLayoutDiffers)
        standardMessage(1, {errorItem(status), tableLabel(fullName)});
    if (!status) standardMessage(30, {tableLabel(fullName), errorItem(status)});
}

void TableContext::close(const std::string& fullName) {
    auto uses = m_uses.find(fullName);
    // Closing a name that was never opened, or closing it more times than it was opened, does
    // nothing.
    if (uses == m_uses.end() || uses->second == 0) return;
    if (--uses->second > 0) return;
    m_uses.erase(uses);
    const std::string path = splitTableName(fullName).file;
    // The file is dropped only when no other table of the same path still has uses. Erasing the
    // map entry releases the context's shared_ptr, and the file stays open while any other holder
    // keeps its own.
    for (const auto& [name, count] : m_uses)
        if (count > 0 && splitTableName(name).file == path) return;
    m_files.erase(path);
}

int TableContext::useCount(const std::string& fullName) const {
    const auto uses = m_uses.find(fullName);
    // A name that was never opened, or was closed to zero and erased, counts 0.
    return uses == m_uses.end() ? 0 : uses->second;
}

} // namespace core
