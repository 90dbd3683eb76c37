#pragma once

#include "serverdatabase.h"
#include "tables.h"

#include <optional>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// Every table of the server: the data tables, one table per upload kind, the last known web
// prices and the upload log.
QList<TableSpec> ServerTables();
// The tables that hold the masters and answers (shared by the stores, or each store's own), as
// against those of every store's uploads.
QList<TableSpec> MasterTables();
QList<TableSpec> StoreUploadTables();

// Creates the tables and indexes that are missing and brings upload tables of an earlier layout
// (without the terminal or the store) to the present one, their rows then carrying the target's
// store, all or none; false when that failed. An SQLite file is put in write-ahead-log mode, so
// that the terminals' connections read while one writes.
bool CreateServerSchema(Database& db, const ServerDatabase& target = {});
// True when a statement can write the upload tables (a read-only file, folder or database role
// cannot).
bool CanWrite(Database& db);
// Whether the data and upload tables hold no row; no value when a table could not be read.
std::optional<bool> DatabaseIsEmpty(Database& db);

} // namespace mvpda::server
