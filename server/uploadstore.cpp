#include "uploadstore.h"

#include "core/database.h"
#include "statements.h"
#include "uploadlog.h"

namespace mvpda::server {

using namespace Qt::StringLiterals;

QStringList UploadStageColumns(const catalogue::Upload& kind) {
    return QStringList{TerminalKeyColumn} + kind.rowFields();
}

namespace {

// The new items and prices a terminal applied ("내매장 적용") go into the item master at once, so
// that the POS and every terminal's next item request see them: an item the master holds gets
// the new name, prices and margin rate (its other columns stay), an unknown one is added.
const QString UpdateMasterItems =
    u"update mm_items set item_nm = s.item_nm, cost_pp = s.cost_pp, sale_pp = s.sale_pp, "
    u"profit_rto = s.profit_rto from temp.stage_upload s where mm_items.item_cd = s.item_cd"_s;
const QString AddMasterItems =
    u"insert into mm_items (item_cd, item_nm, cost_pp, sale_pp, profit_rto) "
    u"select item_cd, item_nm, cost_pp, sale_pp, profit_rto from temp.stage_upload s "
    u"where not exists (select 1 from mm_items m where m.item_cd = s.item_cd)"_s;

bool appliesToItemMaster(const catalogue::Upload& kind) {
    return kind.table == u"mm_new_items"_s;
}

} // namespace

bool StoreStagedUpload(Database& db, const catalogue::Upload& kind, const QDateTime& receivedAt,
                       const QString& terminal) {
    const TableSpec table = UploadTable(kind);
    const QStringList columns = UploadStageColumns(kind);
    const QString store =
        sql::UpsertSelect(table.name, columns + QStringList{ReceivedAtColumn}, table.key,
                          u"select %1, ? from temp.stage_upload"_s.arg(sql::Columns(columns)));
    const QString at = receivedAt.toString(u"yyyy-MM-dd hh:mm:ss"_s);
    Transaction t(db);
    return t.exec(store, {at}) &&
           (!appliesToItemMaster(kind) || (t.exec(UpdateMasterItems) && t.exec(AddMasterItems))) &&
           RecordStagedUpload(t, kind.table, at, terminal) && t.commit();
}

} // namespace mvpda::server
