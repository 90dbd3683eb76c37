#pragma once

#include <QString>

namespace mvpda::bench {

// How many rows of mm_items differ between the databases in the two files, counting both sides;
// -1 when they cannot be compared.
int DifferingItemRows(const QString& file, const QString& otherFile);

} // namespace mvpda::bench
