#pragma once

#include <QSqlDatabase>
#include <QString>

namespace mvpda::bench {

// How many rows of mm_items differ between the database of `db` and the one in `otherFile`,
// counting both sides; -1 when they cannot be compared.
int DifferingItemRows(QSqlDatabase& db, const QString& otherFile);

} // namespace mvpda::bench
