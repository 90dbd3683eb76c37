#pragma once

#include <QString>

namespace mvpda::server {

// Copies the server's SQLite database `from` into the new file `to` with SQLite's online backup:
// a consistent copy of what was committed when it began, taken while the server goes on serving.
// The copy is written beside `to` and renamed into place, so a failed backup leaves no partial
// file; an existing `to` is never replaced. False, with the reason in `error`, on failure.
bool BackupDatabase(const QString& from, const QString& to, QString& error);

} // namespace mvpda::server
