#pragma once

#include "serveritems.h"

#include <optional>

namespace mvpda {
class Database;
}

namespace mvpda::bench {

// Milliseconds to store `rows` in the empty mm_items of `db` the cheapest way: one transaction
// and one prepared statement with bound values. No value when a statement fails.
std::optional<double> FloorInsertMs(Database& db, const ItemRows& rows);

} // namespace mvpda::bench
