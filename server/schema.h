#pragma once

#include "tables.h"

#include <optional>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// Every table of the server: the data tables, one table per upload kind, the last known web
// prices and the upload log.
QList<TableSpec> ServerTables();
// Creates the tables and indexes that are missing and brings upload tables of an earlier layout
// (without the terminal) to the present one, all or none; false when that failed. The file is
// put in write-ahead-log mode, so that the terminals' connections read while one writes.
bool CreateServerSchema(Database& db);
// True when a statement can write the database (a read-only file or folder cannot).
bool CanWrite(Database& db);
// Whether the data and upload tables hold no row; no value when a table could not be read.
std::optional<bool> DatabaseIsEmpty(Database& db);

} // namespace mvpda::server
