#pragma once

#include <QStringList>

namespace mvpda {

class Database;

// Deletes every row of the tables in order, stopping at the first that fails. Returns the tables
// that were emptied: all of them when nothing failed.
QStringList ClearTables(Database& db, const QStringList& tables);

} // namespace mvpda
