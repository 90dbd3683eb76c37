#pragma once

#include <QtGlobal>

namespace mvpda::bench {

// Makes a file system layer that counts the disk syncs SQLite asks for the default one of this
// process, so that every connection opened afterwards (QtSql's too: it uses the same library)
// is counted. False when it could not be registered.
bool CountDiskSyncs();

// The disk syncs (fsync or fdatasync) of SQLite's files since CountDiskSyncs: each sync of a
// file, and the sync of its folder that the first sync of a new journal or write-ahead log
// makes.
qint64 DiskSyncs();

} // namespace mvpda::bench
