/*
 * Wraps SQLite's default VFS in one registered as the new default, so every database file opened
 * afterwards goes through a CountedFile. Its xSync adds to a shared atomic counter before passing
 * the call on. Each counted file is a CountedFile header with the real layer's file laid right
 * behind it, and all file methods forward to that real file. CountDiskSyncs must run before the
 * databases to be counted are opened; calling it again does nothing. A delete with a folder sync
 * counts one sync, and a journal or WAL file created by SQLite counts one extra at its first sync.
 */
#include "synccount.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace mvpda::bench {

namespace {

// Atomic, so connections on several threads can count at once.
std::atomic<qint64> syncs{0};
sqlite3_vfs* real = nullptr;
sqlite3_vfs counting;

// A file of the real layer with the sync counted; the real file's state follows this header.
struct CountedFile {
    // Must stay first, because SQLite hands over a pointer to it and counted() casts that pointer
    // back to the whole header.
    sqlite3_file base;
    // The real layer syncs the folder too at the first sync of a journal or log it created.
    bool folderSyncPending;
    // The real file starts right after the header; szOsFile reserves room for both.
    sqlite3_file* realFile() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

CountedFile* counted(sqlite3_file* file) {
    return reinterpret_cast<CountedFile*>(file);
}

sqlite3_io_methods methods;

int xClose(sqlite3_file* f) {
    sqlite3_file* file = counted(f)->realFile();
    return file->pMethods ? file->pMethods->xClose(file) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* file = counted(f)->realFile();
    return file->pMethods->xRead(file, buffer, amount, offset);
}
int xWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* file = counted(f)->realFile();
    return file->pMethods->xWrite(file, buffer, amount, offset);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    sqlite3_file* file = counted(f)->realFile();
    return file->pMethods->xTruncate(file, size);
}
// A created journal's first sync counts 2, one for the file and one for the folder the real layer
// syncs with it. Later syncs count 1.
int xSync(sqlite3_file* f, int flags) {
    CountedFile* self = counted(f);
    syncs += self->folderSyncPending ? 2 : 1;
    self->folderSyncPending = false;
    sqlite3_file* file = self->realFile();
    return file->pMethods->xSync(file, flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    sqlite3_file* file = counted(f)->realFile();
    return file->pMethods->xFileSize(file, size);
}
int xLock(sqlite3_file* f, int level) {
    sqlite3_file* file = counted(f)->realFile();
    return file->pMethods->xLock(file, level);
}
int xUnlock(sqlite3_file* f, int level) {
    sqlite3_file* file = counted(f)->realFile();
    return file->pMethods->xUnlock(file, level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    sqlite3_file* file = counted(f)->realFile();
    return file->pMethods->xCheckReservedLock(file, out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    sqlite3_file* file = counted(f)->realFile();
    return file->pMethods->xFileControl(file, op, arg);
}
int xSectorSize(sqlite3_file* f) {
    sqlite3_file* file = counted(f)->realFile();
    return file->pMethods->xSectorSize(file);
}
int xDeviceCharacteristics(sqlite3_file* f) {
    sqlite3_file* file = counted(f)->realFile();
    return file->pMethods->xDeviceCharacteristics(file);
}
int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    sqlite3_file* file = counted(f)->realFile();
    return file->pMethods->xShmMap(file, page, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    sqlite3_file* file = counted(f)->realFile();
    return file->pMethods->xShmLock(file, offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    sqlite3_file* file = counted(f)->realFile();
    file->pMethods->xShmBarrier(file);
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    sqlite3_file* file = counted(f)->realFile();
    return file->pMethods->xShmUnmap(file, deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    sqlite3_file* file = counted(f)->realFile();
    return file->pMethods->xFetch(file, offset, amount, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    sqlite3_file* file = counted(f)->realFile();
    return file->pMethods->xUnfetch(file, offset, page);
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    CountedFile* self = counted(f);
    sqlite3_file* file = self->realFile();
    // Zeroed, so its pMethods stays null unless the real open sets it.
    std::memset(file, 0, size_t(real->szOsFile));
    const int rc = real->xOpen(real, name, file, flags, outFlags);
    if (rc != SQLITE_OK || !file->pMethods) {
        // SQLite closes only files that have methods; the real one is closed through them.
        f->pMethods = nullptr;
        return rc;
    }
    const int kind =
        flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL);
    self->folderSyncPending = kind != 0 && (flags & SQLITE_OPEN_CREATE) != 0;
    // The real file's method version decides whether SQLite calls the shm and fetch methods at
    // all.
    methods.iVersion = file->pMethods->iVersion;
    f->pMethods = &methods;
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncFolder) {
    // A delete that asks for a folder sync counts as one sync.
    if (syncFolder)
        ++syncs;
    return real->xDelete(real, name, syncFolder);
}

} // namespace

bool CountDiskSyncs() {
    if (real)
        return true;
    // A null name gives the current default VFS.
    real = sqlite3_vfs_find(nullptr);
    if (!real)
        return false;
    methods = {3,
               xClose,
               xRead,
               xWrite,
               xTruncate,
               xSync,
               xFileSize,
               xLock,
               xUnlock,
               xCheckReservedLock,
               xFileControl,
               xSectorSize,
               xDeviceCharacteristics,
               xShmMap,
               xShmLock,
               xShmBarrier,
               xShmUnmap,
               xFetch,
               xUnfetch};
    // Everything but opening and deleting files is the real layer's own.
    counting = *real;
    counting.zName = "mvpda-counting";
    counting.pNext = nullptr;
    // Room for the header plus the real layer's file behind it.
    counting.szOsFile = int(sizeof(CountedFile)) + real->szOsFile;
    counting.xOpen = xOpen;
    counting.xDelete = xDelete;
    counting.pAppData = real->pAppData;
    // Registering with makeDflt 1 makes this the default, so databases opened later without a
    // named VFS use it.
    return sqlite3_vfs_register(&counting, 1) == SQLITE_OK;
}

qint64 DiskSyncs() {
    return syncs.load();
}

} // namespace mvpda::bench
