#include "uploadstore.h"

#include "core/database.h"
#include "statements.h"

namespace mvpda::server {

bool StoreUpload(Database& db, const catalogue::Upload& kind, const QList<QStringList>& rows,
                 const QDateTime& receivedAt) {
    const TableSpec table = UploadTable(kind);
    const QString statement = sql::Upsert(table.name, table.columns, table.key);
    const QString received = receivedAt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    Transaction transaction(db);
    for (const QStringList& row : rows) {
        QVariantList values(row.begin(), row.end());
        values << received;
        if (!transaction.exec(statement, values))
            return false;
    }
    return transaction.commit();
}

} // namespace mvpda::server
