#include "uploadstore.h"

#include "core/database.h"
#include "server/data/fieldtext.h"
#include "server/data/statements.h"
#include "server/data/uploadlog.h"
#include "server/data/uploadsequence.h"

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

// What a terminal recorded into a master, the server's masters take at once, so that the POS
// and every terminal's next request see it: new items and prices applied ("내매장 적용") go
// into the item master, promotions entered on a terminal into the promotions it answers from.
// A row the master holds gets the received columns (its others stay), an unknown one is added.
// Of the same item sent by two terminals in one upload, the last terminal's is taken.
struct AppliedToMaster {
    QString upload;
    QString master;
    QStringList columns; // the key first
};

const AppliedToMaster* appliedToMaster(const catalogue::Upload& kind) {
    static const QList<AppliedToMaster> applied{
        {u"mm_new_items"_s,
         u"mm_items"_s,
         {u"item_cd"_s, u"item_nm"_s, u"cost_pp"_s, u"sale_pp"_s, u"profit_rto"_s}},
        {u"mm_bar"_s,
         u"mm_bar"_s,
         {u"item_cd"_s, u"ev_f_date"_s, u"ev_f_time"_s, u"ev_t_date"_s, u"ev_t_time"_s,
          u"ev_cost_pp"_s, u"ev_sale_pp"_s}}};
    for (const AppliedToMaster& entry : applied)
        if (entry.upload == kind.table)
            return &entry;
    return nullptr;
}

QString storeIntoMaster(const AppliedToMaster& applied, const QString& stage) {
    const QString& key = applied.columns.first();
    return sql::UpsertSelect(applied.master, applied.columns, {key},
                             u"select %1 from %2 s"_s.arg(sql::Columns(applied.columns), stage),
                             u"not exists (select 1 from %1 later where later.%2 = s.%2 and "
                             u"later.%3 > s.%3)"_s.arg(stage, key, TerminalKeyColumn),
                             key);
}

// On PostgreSQL: `set` for the stored rows of the staged keys (of the bound store) that meet
// `condition`, written of the stored row as "stored" and the staged one as "s". The rows are found
// from the stage, key by key through the table's key index, so that an upload costs what it
// holds: left to choose, the planner read every stored row of the store for each upload (a hash
// join of the whole store with the stage, with or without the table's statistics).
QString updateStoredOfStage(const QString& table, const TableSpec& stageTable, const QString& stage,
                            const QString& set, const QString& condition) {
    const QString row = sql::Dialect(Engine::Postgres).rowOrder();
    QStringList sameKey{u"stored.%1 = cast(? as text)"_s.arg(StoreKeyColumn)};
    for (const QString& column : stageTable.key)
        sameKey << u"stored.%1 = s.%1"_s.arg(column);
    // "offset 0" keeps the subquery a probe per staged row instead of a join to be reordered.
    return u"update %1 set %2 where %3 = any(array(select found.%3 from %4 s cross join lateral "
           u"(select stored.%3 from %1 stored where %5 and (%6) offset 0) as found))"_s.arg(
               table, set, row, stage, sameKey.join(u" and "_s), condition);
}

// A stored row that the stage holds with other values is new to the office again: it loses its
// number and the office's mark, and is numbered anew with the rows added. A row sent again as it
// was keeps both, so a terminal that sends its day twice does not hand the office its rows
// twice. A trailing field staged as NULL keeps the stored value (see storeRows()). Print
// requests are new each time they are sent.
QString forgetChangedRows(const catalogue::Upload& kind, const QString& stage, bool postgres) {
    const QString table = UploadTable(kind).name;
    const QString stored = postgres ? u"stored"_s : table;
    const TableSpec stageTable = UploadStageTable(kind);
    QStringList sameKey{u"%1.%2 = cast(? as text)"_s.arg(table, StoreKeyColumn)};
    QStringList changed;
    for (const QString& column : stageTable.columns) {
        const QString differs = u"s.%1 is distinct from %2.%1"_s.arg(column, stored);
        if (stageTable.key.contains(column))
            sameKey << u"%1.%2 = s.%2"_s.arg(table, column);
        else if (kind.trailingFields.contains(column))
            changed << u"(s.%1 is not null and %2)"_s.arg(column, differs);
        else
            changed << differs;
    }
    // A print request asks for a label now, however often the same code was asked for before.
    if (kind.table == u"tt_barprint"_s)
        changed = QStringList{u"true"_s};
    if (changed.isEmpty())
        return {};
    if (postgres)
        return updateStoredOfStage(
            table, stageTable, stage,
            u"%1 = null, %2 = null"_s.arg(UploadSeqColumn, OfficeTakenColumn),
            changed.join(u" or "_s));
    return u"update %1 set %2 = null, %3 = null from %4 s where %5 and (%6)"_s.arg(
        table, UploadSeqColumn, OfficeTakenColumn, stage, sameKey.join(u" and "_s),
        changed.join(u" or "_s));
}

// The staged rows replace the stored rows of their keys. Rows sent without the upload's trailing
// fields (an older sender, or a screen that does not know them) stage them as NULL and leave
// those stored; a new row stores them empty.
QStringList storeRows(const catalogue::Upload& kind, const QString& stage, bool postgres) {
    const TableSpec table = UploadTable(kind);
    const TableSpec stageTable = UploadStageTable(kind);
    QStringList statements{sql::UpsertSelect(
        table.name, stageTable.columns + QStringList{ReceivedAtColumn, StoreKeyColumn}, table.key,
        u"select %1, cast(? as text), cast(? as text) from %2"_s.arg(
            sql::Columns(stageTable.columns), stage),
        u"true"_s, sql::Columns(stageTable.key), kind.trailingFields)};
    QStringList sameKey;
    for (const QString& column : stageTable.key)
        sameKey << u"s.%1 = %2.%1"_s.arg(column, table.name);
    for (const QString& column : kind.trailingFields)
        statements << (postgres
                           ? updateStoredOfStage(table.name, stageTable, stage,
                                                 u"%1 = ''"_s.arg(column),
                                                 u"stored.%1 is null"_s.arg(column))
                           : u"update %1 set %2 = '' where %2 is null and %3 = cast(? as text) and "
                             u"exists (select 1 from %4 s where %5)"_s.arg(
                                 table.name, column, StoreKeyColumn, stage,
                                 sameKey.join(u" and "_s)));
    return statements;
}

} // namespace

bool StoreStagedUpload(Database& db, const catalogue::Upload& kind, const QDateTime& receivedAt,
                       const QString& terminal, const QString& store) {
    const sql::Dialect dialect = sql::Dialect::Of(db);
    const QString stage = dialect.temporary(UploadStageTable(kind).name);
    const QString at = receivedAt.toString(u"yyyy-MM-dd hh:mm:ss"_s);
    const QStringList statements = storeRows(kind, stage, dialect.isPostgres());
    const QString forgotten = forgetChangedRows(kind, stage, dialect.isPostgres());
    Transaction t(db);
    if (!forgotten.isEmpty() && !t.exec(forgotten, {NotNull(store)}))
        return false;
    if (!t.exec(statements.first(), {at, NotNull(store)}))
        return false;
    for (const QString& emptied : statements.mid(1))
        if (!t.exec(emptied, {NotNull(store)}))
            return false;
    const AppliedToMaster* master = appliedToMaster(kind);
    return (!master || t.exec(storeIntoMaster(*master, stage))) &&
           RecordStagedUpload(t, kind.table, at, terminal, store) &&
           NumberNewUploadRows(t, UploadTable(kind).name) && t.commit();
}

} // namespace mvpda::server

namespace mvpda::server {

bool StoreUploadRows(Database& db, const catalogue::Upload& kind, const QList<QStringList>& rows,
                     const QDateTime& receivedAt, const QString& terminal, const QString& store) {
    const sql::Dialect dialect = sql::Dialect::Of(db);
    const TableSpec stage = UploadStageTable(kind);
    const QString table = dialect.temporary(stage.name);
    const QString drop = u"drop table if exists "_s + table;
    if (!db.ExecSql(db.QyInsert, drop) ||
        !db.ExecSql(db.QyInsert, sql::CreateTemporaryTable(stage, dialect)))
        return false;
    bool staged = true;
    for (const QStringList& row : rows) {
        QVariantList values{kind.terminalFirst ? row.value(0) : terminal};
        for (qsizetype i = 0; i < stage.columns.size() - 1; ++i)
            values << NotNull(row.value(i));
        staged = staged &&
                 db.ExecSql(db.QyInsert,
                            sql::UpsertValues(table, stage.columns, stage.key, dialect, 1), values);
    }
    const bool stored = staged && StoreStagedUpload(db, kind, receivedAt, terminal, store);
    db.ExecSql(db.QyInsert, drop);
    return stored;
}

} // namespace mvpda::server
