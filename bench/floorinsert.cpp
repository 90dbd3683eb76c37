#include "floorinsert.h"

#include "core/database.h"

#include <QElapsedTimer>
#include <QSqlQuery>

namespace mvpda::bench {

std::optional<double> FloorInsertMs(Database& db, const ItemRows& rows) {
    if (rows.isEmpty())
        return std::nullopt;
    QSqlDatabase& connection = db.connection();
    QStringList marks;
    for (qsizetype i = 0; i < rows.first().size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery insert(connection);
    insert.setForwardOnly(true);
    if (!insert.prepare(QStringLiteral("insert into mm_items (%1) values (%2)")
                            .arg(ItemColumns(), marks.join(QStringLiteral(", ")))))
        return std::nullopt;

    QElapsedTimer clock;
    clock.start();
    if (!connection.transaction())
        return std::nullopt;
    for (const QVariantList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i)
            insert.bindValue(int(i), row[i]);
        if (!insert.exec()) {
            connection.rollback();
            return std::nullopt;
        }
    }
    if (!connection.commit())
        return std::nullopt;
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace mvpda::bench
