#include "uploadstore.h"

#include "core/database.h"
#include "statements.h"

namespace mvpda::server {

bool StoreUpload(Database& db, const UploadKind& kind, const QList<QStringList>& rows,
                 const QDateTime& receivedAt) {
    const QStringList columns = UploadTable(kind).columns;
    const QString statement = sql::Upsert(kind.table, columns, kind.key);
    const QString received = receivedAt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!db.StartTransaction())
        return false;
    for (const QStringList& row : rows) {
        QVariantList values(row.begin(), row.end());
        values << received;
        if (!db.ExecSqlNoCommit(db.QyInsert, statement, values)) {
            db.RollbackTransaction();
            return false;
        }
    }
    return db.CommitTransaction();
}

} // namespace mvpda::server
