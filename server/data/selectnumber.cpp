/*
 * Reads one whole number from the first column of a statement's first row.
 */
#include "selectnumber.h"

#include "core/database.h"

#include <QSqlRecord>

namespace mvpda::server {

std::optional<qint64> SelectNumber(Database& db, const QString& statement,
                                   const QVariantList& values) {
    const std::optional<QList<QSqlRecord>> records = db.SelectRecords(statement, values);
    if (!records || records->isEmpty())
        return std::nullopt;
    // toLongLong gives 0 for a NULL or non-numeric value, so such a first value reads as zero.
    return records->first().value(0).toLongLong();
}

} // namespace mvpda::server
