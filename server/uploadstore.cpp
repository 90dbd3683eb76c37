#include "uploadstore.h"

#include "core/database.h"
#include "fieldtext.h"
#include "statements.h"
#include "uploadlog.h"

namespace mvpda::server {

using namespace Qt::StringLiterals;

TableSpec UploadStageTable(const catalogue::Upload& kind) {
    return {
        u"stage_upload"_s, UploadStageColumns(kind), QStringList{TerminalKeyColumn} + kind.key, {}};
}

QStringList UploadStageColumns(const catalogue::Upload& kind) {
    return QStringList{TerminalKeyColumn} + kind.rowFields();
}

namespace {

// The new items and prices a terminal applied ("내매장 적용") go into the item master at once, so
// that the POS and every terminal's next item request see them: an item the master holds gets
// the new name, prices and margin rate (its other columns stay), an unknown one is added. Of
// the same item sent by two terminals in one upload, the last terminal's is taken.
QString storeMasterItems(const QString& stage) {
    const QStringList columns{u"item_cd"_s, u"item_nm"_s, u"cost_pp"_s, u"sale_pp"_s,
                              u"profit_rto"_s};
    return sql::UpsertSelect(
        u"mm_items"_s, columns, {u"item_cd"_s},
        u"select %1 from %2 s"_s.arg(sql::Columns(columns), stage),
        u"not exists (select 1 from %1 later where later.item_cd = s.item_cd and "
        u"later.%2 > s.%2)"_s.arg(stage, TerminalKeyColumn),
        u"item_cd"_s);
}

bool appliesToItemMaster(const catalogue::Upload& kind) {
    return kind.table == u"mm_new_items"_s;
}

} // namespace

bool StoreStagedUpload(Database& db, const catalogue::Upload& kind, const QDateTime& receivedAt,
                       const QString& terminal, const QString& store) {
    const sql::Dialect dialect = sql::Dialect::Of(db);
    const TableSpec table = UploadTable(kind);
    const TableSpec stageTable = UploadStageTable(kind);
    const QString stage = dialect.temporary(stageTable.name);
    const QString rows = sql::UpsertSelect(
        table.name, stageTable.columns + QStringList{ReceivedAtColumn, StoreKeyColumn}, table.key,
        u"select %1, cast(? as text), cast(? as text) from %2"_s.arg(
            sql::Columns(stageTable.columns), stage),
        u"true"_s, sql::Columns(stageTable.key));
    const QString at = receivedAt.toString(u"yyyy-MM-dd hh:mm:ss"_s);
    Transaction t(db);
    return t.exec(rows, {at, NotNull(store)}) &&
           (!appliesToItemMaster(kind) || t.exec(storeMasterItems(stage))) &&
           RecordStagedUpload(t, kind.table, at, terminal, store) && t.commit();
}

} // namespace mvpda::server
