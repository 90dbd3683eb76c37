#include "samerows.h"

#include <QSqlQuery>
#include <QVariant>

namespace mvpda::bench {

int DifferingItemRows(QSqlDatabase& db, const QString& otherFile) {
    QSqlQuery query(db);
    query.prepare(QStringLiteral("attach database ? as other"));
    query.addBindValue(otherFile);
    if (!query.exec())
        return -1;
    int differing = -1;
    if (query.exec(
            QStringLiteral("select (select count(*) from (select * from main.mm_items except "
                           "select * from other.mm_items)) + (select count(*) from (select * from "
                           "other.mm_items except select * from main.mm_items))")) &&
        query.next())
        differing = query.value(0).toInt();
    query.finish();
    query.exec(QStringLiteral("detach database other"));
    return differing;
}

} // namespace mvpda::bench
