#pragma once

#include "serveritems.h"

#include <optional>

namespace mvpda::bench {

// Milliseconds to store `rows` in the empty mm_items of the database file the cheapest way: one
// connection of its own, one transaction and one prepared statement with bound values. No value
// when a statement fails.
std::optional<double> FloorInsertMs(const QString& file, const ItemRows& rows);

} // namespace mvpda::bench
