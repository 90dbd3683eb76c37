#pragma once

#include <QString>

namespace mvpda {

class Database;

// Puts a new database with the full schema in place of the file the connection uses. The old
// file is kept beside it as "<file>.bak", replacing an older copy, with its write-ahead log where
// one is left ("<file>.bak-wal"); no log of the old file stays beside the new one. False when
// the old file cannot be moved aside; the connection then goes on with the old file.
bool ResetDatabase(Database& db, const QString& nativeFile);

} // namespace mvpda
