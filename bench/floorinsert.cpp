#include "floorinsert.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace mvpda::bench {

namespace {

std::optional<double> insertAll(QSqlDatabase& connection, const ItemRows& rows) {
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

} // namespace

std::optional<double> FloorInsertMs(const QString& file, const ItemRows& rows) {
    if (rows.isEmpty())
        return std::nullopt;
    const QString name = QStringLiteral("bench-floor-insert");
    std::optional<double> ms;
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        connection.setDatabaseName(file);
        if (connection.open())
            ms = insertAll(connection, rows);
    }
    QSqlDatabase::removeDatabase(name);
    return ms;
}

} // namespace mvpda::bench
