/*
 * Counts the mm_items rows that differ between two SQLite files. It opens one file under a private
 * connection name, attaches the other as "other", and adds the sizes of the two one-way EXCEPT
 * differences. It returns -1 when the file cannot be opened, the attach fails or the query fails.
 */
#include "samerows.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace mvpda::bench {

namespace {

int differing(QSqlDatabase& db, const QString& otherFile) {
    QSqlQuery query(db);
    // The other file's path is bound as a parameter, so it is never spliced into the SQL text.
    query.prepare(QStringLiteral("attach database ? as other"));
    query.addBindValue(otherFile);
    if (!query.exec())
        return -1;
    int count = -1;
    // EXCEPT compares whole rows as sets, so duplicate rows count once. If main holds rows A and B
    // and other holds B and C, the sum is 1 + 1 = 2.
    if (query.exec(
            QStringLiteral("select (select count(*) from (select * from main.mm_items except "
                           "select * from other.mm_items)) + (select count(*) from (select * from "
                           "other.mm_items except select * from main.mm_items))")) &&
        query.next())
        count = query.value(0).toInt();
    // Releases the select's result before the detach, because SQLite refuses to detach a database
    // while a statement on it is still active.
    query.finish();
    query.exec(QStringLiteral("detach database other"));
    return count;
}

} // namespace

int DifferingItemRows(const QString& file, const QString& otherFile) {
    const QString name = QStringLiteral("bench-same-rows");
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open())
            rows = differing(db, otherFile);
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

} // namespace mvpda::bench
