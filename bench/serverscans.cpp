/*
 * Opens the PC server's SQLite file read-only under a fixed connection name and reads the whole
 * item master in row order, plus the production slips that have boxes. It then picks `count` items
 * spread evenly over that master. ReadServerScans owns the connection: it adds it, lets readScans
 * fill a ServerScans, and removes it once the handle is out of scope. readScans sets `error` and
 * stops at the first failure, so a caller checks `error` before using the lists.
 */
#include "serverscans.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace mvpda::bench {

namespace {

const QString ConnectionName = QStringLiteral("bench-server-scans");

// The rows of a query, each as its columns' text; false with `error` set when it failed.
bool readRows(QSqlDatabase& db, const QString& sql, int columns, QList<QStringList>& rows,
              QString& error) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        error = query.lastError().text();
        return false;
    }
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < columns; ++i)
            row << query.value(i).toString();
        rows << row;
    }
    return true;
}

void readScans(QSqlDatabase db, int count, ServerScans& scans) {
    if (!db.open()) {
        scans.error = db.lastError().text();
        return;
    }
    QList<QStringList> items;
    QList<QStringList> slips;
    if (!readRows(db, QStringLiteral("select item_cd, item_nm from mm_items order by rowid"), 2,
                  items, scans.error) ||
        !readRows(db,
                  QStringLiteral("select prod_no from ds_prod_slip where box_cnt > 0 "
                                 "order by prod_no"),
                  1, slips, scans.error))
        return;
    // Fewer items than scans would make the evenly spaced picks repeat, so that counts as an error
    // too.
    if (items.size() < count) {
        scans.error = QStringLiteral("the server holds %1 items, %2 are scanned")
                          .arg(items.size())
                          .arg(count);
        return;
    }
    for (int i = 0; i < count; ++i) {
        // Evenly spaced picks. With 10 items and a count of 4 the indices are 0, 2, 5 and 7 (i *
        // 10 / 4, rounded down). Multiplying before dividing keeps each index below items.size(),
        // and the qsizetype product does not overflow int.
        const QStringList& row = items.at(qsizetype(i) * items.size() / count);
        scans.items << ServerItem{row.at(0), row.at(1)};
    }
    for (const QStringList& row : slips)
        scans.slips << row.at(0);
    if (scans.slips.isEmpty())
        scans.error = QStringLiteral("the server knows no production slips");
}

} // namespace

ServerScans ReadServerScans(const QString& serverDbFile, int count) {
    ServerScans scans;
    {
        // The database handle lives only inside this block, so no copy of it still uses the
        // connection when removeDatabase runs below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName);
        db.setDatabaseName(serverDbFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        readScans(db, count, scans);
    }
    QSqlDatabase::removeDatabase(ConnectionName);
    return scans;
}

} // namespace mvpda::bench
