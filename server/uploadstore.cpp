#include "uploadstore.h"

#include "core/database.h"
#include "statements.h"

namespace mvpda::server {

using namespace Qt::StringLiterals;

QStringList UploadStageColumns(const catalogue::Upload& kind) {
    return QStringList{TerminalKeyColumn} + kind.rowFields();
}

bool StoreStagedUpload(Database& db, const catalogue::Upload& kind, const QDateTime& receivedAt) {
    const TableSpec table = UploadTable(kind);
    const QStringList columns = UploadStageColumns(kind);
    // One statement: it waits for another connection's write and then stores every row or none.
    return db.ExecSql(
        db.QyInsert,
        sql::UpsertSelect(table.name, columns + QStringList{ReceivedAtColumn}, table.key,
                          u"select %1, ? from temp.stage_upload"_s.arg(sql::Columns(columns))),
        {receivedAt.toString(u"yyyy-MM-dd hh:mm:ss"_s)});
}

} // namespace mvpda::server
