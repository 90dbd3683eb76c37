/*
 * Loads the server's mm_items table, read-only and in rowid order, with the columns the mm_items
 * download catalogue lists. Every value is turned into non-null text, as the terminal would
 * receive it over the wire. ReadServerItems creates a named connection, readRows opens and reads
 * through it, and the connection is removed afterwards.
 */
#include "serveritems.h"

#include "link/base/catalogue.h"
#include "server/data/fieldtext.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace mvpda::bench {

namespace {

// The single field list behind both the SELECT list and the per-row column count, so the two stay
// in step.
const QStringList& itemFields() {
    return catalogue::DownloadOf(QStringLiteral("mm_items")).fields;
}

const QString ConnectionName = QStringLiteral("bench-server-items");

// Opens the handle itself. A failed open or query leaves `error` set and returns the rows read so
// far, which is none.
ItemRows readRows(QSqlDatabase db, QString& error) {
    ItemRows rows;
    if (!db.open()) {
        error = db.lastError().text();
        return rows;
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Ordering by rowid gives the stored order of the rows, which is the order ReadServerItems
    // promises.
    if (!query.exec(QStringLiteral("select %1 from mm_items order by rowid").arg(ItemColumns()))) {
        error = query.lastError().text();
        return rows;
    }
    // Each row's values are read from column 0 up to this count, matching the columns named in the
    // select.
    const int count = int(itemFields().size());
    while (query.next()) {
        QVariantList values;
        values.reserve(count);
        // The wire has no NULL: an empty field arrives, and is stored, as empty text.
        for (const QString& field : server::RowFields(query, 0, count))
            values << QVariant(server::NotNull(field));
        rows << values;
    }
    return rows;
}

} // namespace

QString ItemColumns() {
    return itemFields().join(QStringLiteral(", "));
}

ItemRows ReadServerItems(const QString& serverDbFile, QString& error) {
    ItemRows rows;
    {
        // The handle is scoped to this block so that it is gone before removeDatabase drops the
        // connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName);
        db.setDatabaseName(serverDbFile);
        // Opened read-only, so reading the server's file cannot change it.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        rows = readRows(db, error);
    }
    QSqlDatabase::removeDatabase(ConnectionName);
    return rows;
}

} // namespace mvpda::bench
