#pragma once

#include "tables.h"

#include <optional>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// Every table of the server: the data tables and one table per upload kind.
QList<TableSpec> ServerTables();
// Creates the tables and indexes that are missing, all or none; false when one could not be
// made.
bool CreateServerSchema(Database& db);
// No value when a table could not be read.
std::optional<bool> DatabaseIsEmpty(Database& db);

} // namespace mvpda::server
