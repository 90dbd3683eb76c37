#pragma once

#include "serveritems.h"

#include <optional>

namespace mvpda::bench {

// Milliseconds to store `rows` in the empty mm_items of the database file the cheapest way: a
// connection of its own through the SQLite C API (opened as the terminal's is, no pragmas of its
// own), one transaction and one prepared statement with the values bound as text. No value when
// a statement fails.
std::optional<double> FloorInsertMs(const QString& file, const ItemRows& rows);

// The same through QtSql: one prepared QSqlQuery with the values bound as QVariants.
std::optional<double> QtSqlInsertMs(const QString& file, const ItemRows& rows);

} // namespace mvpda::bench
