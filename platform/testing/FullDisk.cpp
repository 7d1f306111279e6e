/*
 * Registers a wrapper around SQLite's default VFS that passes file calls on to the real one but
 * refuses writes that would make a file longer. The constructor copies the real VFS, swaps in
 * wrappedOpen and makes the copy the default; wrappedOpen then gives each opened file the
 * wrapper's method table. The destructor puts the real VFS back. State lives in globals because
 * SQLite calls plain functions, so only one FullDisk can exist at a time.
 */
#include "platform/testing/FullDisk.h"

#include "platform/foundation/LazyLibrary.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <cstdlib>

namespace zmtest {

namespace {

// Functions called through the api pointer must be in this list. The file methods need no entry,
// as they are reached through SQLite's own structs.
#define ZM_FULL_DISK_SQLITE(X) X(sqlite3_vfs_find) X(sqlite3_vfs_register) X(sqlite3_vfs_unregister)
ZM_LAZY_LIBRARY(FullDiskSqlite, "libsqlite3.so.0", ZM_FULL_DISK_SQLITE)

// The one file system in use and what it refuses.
sqlite3_vfs* g_real = nullptr;
// SQLite keeps a pointer to a registered VFS and does not copy it, so this must outlive the
// registration.
sqlite3_vfs g_full;
// Atomic because connections on several threads may write while a test reads the count.
std::atomic<int> g_refusal{SQLITE_FULL};
std::atomic<int> g_refused{0};

// A file of the wrapper: the wrapper's methods first, the real file's state right after.
struct WrappedFile {
    // Must stay the first member: SQLite sees the whole block as a sqlite3_file and reads pMethods
    // from its start.
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<WrappedFile*>(file)->real(); }

int wrappedClose(sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); }
int wrappedRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return realOf(f)->pMethods->xRead(realOf(f), buffer, amount, offset);
}
int wrappedWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_int64 size = 0;
    if (int rc = realOf(f)->pMethods->xFileSize(realOf(f), &size); rc != SQLITE_OK)
        return rc;
    // With a file of 4096 bytes, 4096 bytes at offset 0 are written, but the same amount at offset
    // 4096 ends at 8192 and is refused. A new file has size 0, so its first write already fails.
    // Nothing of a refused write reaches the file.
    if (offset + amount > size) {
        ++g_refused;
        return g_refusal.load();
    }
    return realOf(f)->pMethods->xWrite(realOf(f), buffer, amount, offset);
}
// Shrinking is allowed, but the room is not given back: after a cut from 8192 to 4096 bytes,
// writing the second half again is refused.
int wrappedTruncate(sqlite3_file* f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); }
int wrappedSync(sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int wrappedFileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int wrappedLock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xLock(realOf(f), level); }
int wrappedUnlock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); }
int wrappedCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int wrappedFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int wrappedSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int wrappedDeviceCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
// Shared memory for the write-ahead log's index is passed on with its extend flag, so it may grow
// even while files may not.
int wrappedShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
}
int wrappedShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void wrappedShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int wrappedShmUnmap(sqlite3_file* f, int deleteFlag) { return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag); }
int wrappedFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return realOf(f)->pMethods->xFetch(realOf(f), offset, amount, out);
}
int wrappedUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return realOf(f)->pMethods->xUnfetch(realOf(f), offset, page);
}

// The entries follow the field order of sqlite3_io_methods. The leading 3 is the interface
// version, which tells SQLite that the shared-memory methods (from 2) and the fetch methods (from
// 3) are present.
const sqlite3_io_methods kWrappedMethods = {
    3,
    wrappedClose,
    wrappedRead,
    wrappedWrite,
    wrappedTruncate,
    wrappedSync,
    wrappedFileSize,
    wrappedLock,
    wrappedUnlock,
    wrappedCheckReservedLock,
    wrappedFileControl,
    wrappedSectorSize,
    wrappedDeviceCharacteristics,
    wrappedShmMap,
    wrappedShmLock,
    wrappedShmBarrier,
    wrappedShmUnmap,
    wrappedFetch,
    wrappedUnfetch,
};

// Passes g_real and not the VFS it was called with, so the real open finds its own pAppData, which
// the copy lacks. pMethods starts as null because SQLite calls xClose whenever it is set, even
// after a failed open.
int wrappedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* wrapped = reinterpret_cast<WrappedFile*>(file);
    wrapped->base.pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, wrapped->real(), flags, outFlags);
    // A real file that opened closes through the wrapper; one that did not is not closed at all.
    if (wrapped->real()->pMethods)
        wrapped->base.pMethods = &kWrappedMethods;
    return rc;
}

}  // namespace

FullDisk::FullDisk(Failure failure) {
    const FullDiskSqlite* api = findFullDiskSqlite();
    // Stops the process if SQLite is not available or another FullDisk is alive; wrapping the
    // wrapper would make it call itself.
    if (!api || g_real)
        std::abort();
    g_real = api->sqlite3_vfs_find(nullptr);
    // Methods not replaced below, such as deleting a file or testing for one, stay the real ones.
    g_full = *g_real;
    g_full.zName = "zm-full-disk";
    // SQLite allocates this many bytes per file, so it must cover both parts: with an 8-byte
    // header and a real file of 120 bytes, 128 in all, the real part starting at byte 8.
    g_full.szOsFile = static_cast<int>(sizeof(WrappedFile)) + g_real->szOsFile;
    g_full.xOpen = wrappedOpen;
    g_full.pAppData = nullptr;
    g_refusal = failure == Failure::Full ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    g_refused = 0;
    // The 1 makes it the default, so connections that name no VFS use it.
    api->sqlite3_vfs_register(&g_full, 1);
}

// Close connections opened during its life first: they still point at g_full, and opening a
// further file through it needs g_real. Registering the real VFS again with 1 restores it as the
// default, and the null g_real lets the next FullDisk start.
FullDisk::~FullDisk() {
    const FullDiskSqlite* api = findFullDiskSqlite();
    api->sqlite3_vfs_unregister(&g_full);
    api->sqlite3_vfs_register(g_real, 1);
    g_real = nullptr;
}

int FullDisk::refusedWrites() const { return g_refused.load(); }

}  // namespace zmtest
