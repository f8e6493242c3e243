/*
 * Wraps SQLite's default VFS so that tests can make file operations fail at named fault points.
 * useFaultLayerWhenAsked() registers the wrapper as the new default, and only when faults were
 * asked for. Each file opened through it is a FaultFile header followed, in the same allocation,
 * by the real VFS's file state. Every method forwards to the real file's methods unless
 * runtime::faultAt() reports its point for a counted file. Only main databases, journals and WAL
 * files are counted, so temporary files are never failed.
 */
#include "store/fault_vfs.h"

#include "runtime/fault_points.h"

#include <sqlite3.h>

namespace store {
namespace {

// The wrapped VFS, set once; being non-null also keeps the layer from being registered twice.
sqlite3_vfs* g_real = nullptr;

// A file of the layer: its methods first, the real file's state right after it.
struct FaultFile {
    sqlite3_file base;
    bool counted; // a data file or a journal, not a temporary file
    // this + 1 is the first byte past the header, which only holds because the layer's szOsFile is
    // sizeof(FaultFile) plus the real size.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

FaultFile* of(sqlite3_file* file) {
    return reinterpret_cast<FaultFile*>(file);
}
const sqlite3_io_methods* realMethods(sqlite3_file* file) {
    return of(file)->real()->pMethods;
}
// The counted check comes first, so I/O on an uncounted file never reaches the fault point.
bool fails(sqlite3_file* file, const char* point) {
    return of(file)->counted && runtime::faultAt(point);
}

int faultClose(sqlite3_file* file) {
    return realMethods(file)->xClose(of(file)->real());
}
int faultRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    if (fails(file, "data file read")) return SQLITE_IOERR_READ;
    return realMethods(file)->xRead(of(file)->real(), buffer, amount, offset);
}
int faultWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    // A failed write is reported as a full disk rather than as a generic I/O error.
    if (fails(file, "data file write")) return SQLITE_FULL;
    return realMethods(file)->xWrite(of(file)->real(), buffer, amount, offset);
}
int faultTruncate(sqlite3_file* file, sqlite3_int64 size) {
    if (fails(file, "data file truncate")) return SQLITE_IOERR_TRUNCATE;
    return realMethods(file)->xTruncate(of(file)->real(), size);
}
int faultSync(sqlite3_file* file, int flags) {
    if (fails(file, "data file sync")) return SQLITE_IOERR_FSYNC;
    return realMethods(file)->xSync(of(file)->real(), flags);
}
int faultFileSize(sqlite3_file* file, sqlite3_int64* size) {
    // Size, unlock and the remaining methods have no fault point and always forward.
    return realMethods(file)->xFileSize(of(file)->real(), size);
}
int faultLock(sqlite3_file* file, int level) {
    if (fails(file, "data file lock")) return SQLITE_IOERR_LOCK;
    return realMethods(file)->xLock(of(file)->real(), level);
}
int faultUnlock(sqlite3_file* file, int level) {
    return realMethods(file)->xUnlock(of(file)->real(), level);
}
int faultCheckReservedLock(sqlite3_file* file, int* out) {
    return realMethods(file)->xCheckReservedLock(of(file)->real(), out);
}
int faultFileControl(sqlite3_file* file, int op, void* arg) {
    return realMethods(file)->xFileControl(of(file)->real(), op, arg);
}
int faultSectorSize(sqlite3_file* file) {
    return realMethods(file)->xSectorSize(of(file)->real());
}
int faultDeviceCharacteristics(sqlite3_file* file) {
    return realMethods(file)->xDeviceCharacteristics(of(file)->real());
}
int faultShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
    return realMethods(file)->xShmMap(of(file)->real(), page, size, extend, out);
}
int faultShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return realMethods(file)->xShmLock(of(file)->real(), offset, n, flags);
}
void faultShmBarrier(sqlite3_file* file) {
    realMethods(file)->xShmBarrier(of(file)->real());
}
int faultShmUnmap(sqlite3_file* file, int deleteFlag) {
    return realMethods(file)->xShmUnmap(of(file)->real(), deleteFlag);
}
int faultFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    return realMethods(file)->xFetch(of(file)->real(), offset, amount, out);
}
int faultUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return realMethods(file)->xUnfetch(of(file)->real(), offset, page);
}

// Version 3 lets SQLite call the shared-memory and memory-map methods too; each of them forwards
// to the real file.
const sqlite3_io_methods kMethods = {3,
                                     faultClose,
                                     faultRead,
                                     faultWrite,
                                     faultTruncate,
                                     faultSync,
                                     faultFileSize,
                                     faultLock,
                                     faultUnlock,
                                     faultCheckReservedLock,
                                     faultFileControl,
                                     faultSectorSize,
                                     faultDeviceCharacteristics,
                                     faultShmMap,
                                     faultShmLock,
                                     faultShmBarrier,
                                     faultShmUnmap,
                                     faultFetch,
                                     faultUnfetch};

constexpr int kCountedFiles =
    SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL;

int faultOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    FaultFile* fault = of(file);
    // Left null until the real open has set its methods, so SQLite never calls our xClose on a
    // file that has nothing to close.
    fault->base.pMethods = nullptr;
    fault->counted = (flags & kCountedFiles) != 0;
    // Failing before the real open leaves no real file to release.
    if (fault->counted && runtime::faultAt("data file open")) return SQLITE_CANTOPEN;
    const int rc = g_real->xOpen(g_real, name, fault->real(), flags, outFlags);
    // The real file's methods are set even on some failures; it is closed through ours then.
    if (fault->real()->pMethods) fault->base.pMethods = &kMethods;
    return rc;
}

// Not limited to counted files: every delete through this VFS can fail at this point.
int faultDelete(sqlite3_vfs*, const char* name, int syncFolder) {
    // Deleting a journal is what commits a transaction.
    if (runtime::faultAt("data file journal delete")) return SQLITE_IOERR_DELETE;
    return g_real->xDelete(g_real, name, syncFolder);
}

} // namespace

void useFaultLayerWhenAsked() {
    if (!runtime::faultsAsked() || g_real) return;
    g_real = sqlite3_vfs_find(nullptr);
    // Static because SQLite keeps the pointer after registration; the copy keeps every real method
    // except the two replaced below.
    static sqlite3_vfs layer = *g_real;
    layer.zName = "pricedex-faults";
    layer.pAppData = nullptr;
    layer.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_real->szOsFile;
    layer.xOpen = faultOpen;
    layer.xDelete = faultDelete;
    // The second argument makes the layer the default VFS, so later opens that name no VFS go
    // through it.
    sqlite3_vfs_register(&layer, 1);
}

} // namespace store
