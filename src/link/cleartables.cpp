/*
 * Empties the listed tables in order on the database Database1 returns. At the first failing
 * delete it returns a notice listing the earlier tables, or "없음" when there are none, followed by
 * the failing table and every table after it.
 */
#include "cleartables.h"

#include "core/appdb.h"

namespace mvpda {

QString ClearTables(const QStringList& tables) {
    Database& db = Database1();
    for (qsizetype i = 0; i < tables.size(); ++i) {
        if (db.ExecSql(db.QyInsert, QStringLiteral("delete from ") + tables[i]))
            continue;
        const QStringList emptied = tables.mid(0, i);
        return QStringLiteral("삭제하지 못했습니다.\r\n\r\n[삭제됨]\r\n%1\r\n\r\n[삭제 안됨]\r\n%2")
            .arg(emptied.isEmpty() ? QStringLiteral("없음") : emptied.join(QStringLiteral(", ")),
                 tables.mid(i).join(QStringLiteral(", ")));
    }
    return QString();
}

} // namespace mvpda
