/*
 * Logs each stored upload and reads summaries of the log and of the stored rows.
 * RecordStagedUpload runs inside the storing transaction and reads the connection's stage table,
 * which must already hold the upload. UploadTallies aggregates the log by kind and terminal.
 * NewestStoredRows reads each kind's own table rather than the log.
 */
#include "uploadlog.h"

#include "core/database.h"
#include "fieldtext.h"
#include "statements.h"
#include "uploadkinds.h"

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

const QString LogTable = u"upload_log"_s;

} // namespace

TableSpec UploadLogTable() {
    return {LogTable,
            {TerminalKeyColumn, u"kind"_s, u"row_cnt"_s, ReceivedAtColumn, StoreKeyColumn},
            {},
            {ReceivedAtColumn}};
}

bool RecordStagedUpload(Transaction& transaction, const QString& table, const QString& receivedAt,
                        const QString& terminal, const QString& store) {
    const QString stage = sql::Dialect::Of(transaction.database()).temporary(u"stage_upload"_s);
    // The first branch gives one line per terminal the stage holds. For example, 3 rows of A and 2
    // of B give lines of 3 and 2. The second branch yields only when the stage is empty: one line
    // for `terminal` with 0 rows. The seven bound values follow the placeholders in order, and the
    // casts give both branches text types.
    return transaction.exec(
        u"insert into %1 (%2, kind, row_cnt, %3, %4) "
        u"select %2, cast(? as text), count(*), cast(? as text), cast(? as text) from %5 "
        u"group by %2 union all "
        u"select cast(? as text), cast(? as text), 0, cast(? as text), cast(? as text) "
        u"where not exists (select 1 from %5)"_s.arg(LogTable, TerminalKeyColumn, ReceivedAtColumn,
                                                     StoreKeyColumn, stage),
        {table, receivedAt, NotNull(store), terminal, table, receivedAt, NotNull(store)});
}

std::optional<QList<UploadTally>> UploadTallies(Database& db, const QString& store,
                                                const QString& since, int limit) {
    // Each log line is one upload, so count(*) gives uploads and sum(row_cnt) gives rows.
    // received_at is text, so `>= ?` and min/max compare the fixed-width timestamp as text.
    const std::optional<QList<QSqlRecord>> records =
        db.SelectRecords(u"select kind, %1, count(*), sum(row_cnt), min(%2), max(%2) from %3 "
                         u"where %4 = ? and %2 >= ? group by kind, %1 order by kind, %1 limit %5"_s
                             .arg(TerminalKeyColumn, ReceivedAtColumn, LogTable, StoreKeyColumn)
                             .arg(limit),
                         {NotNull(store), since});
    // A failed read gives no value, which is distinct from an empty list when nothing matches.
    if (!records)
        return std::nullopt;
    QList<UploadTally> tallies;
    for (const QSqlRecord& record : *records)
        tallies << UploadTally{FieldText(record.value(0)),   FieldText(record.value(1)),
                               record.value(2).toLongLong(), record.value(3).toLongLong(),
                               FieldText(record.value(4)),   FieldText(record.value(5))};
    return tallies;
}

std::optional<QList<StoredRow>> NewestStoredRows(Database& db, const QString& store, int limit,
                                                 int fields) {
    // Each kind's newest rows through its index on the arrival time, then the newest of those.
    const sql::Dialect dialect = sql::Dialect::Of(db);
    QStringList selects;
    QVariantList stores;
    // One select per kind, each with its own store placeholder. `stores` therefore gains one value
    // per select, in the same order.
    for (const catalogue::Upload& kind : catalogue::Uploads()) {
        // The kind's table name is the first column, and it later finds the field names. Columns
        // are padded with '' up to `fields`, and asText makes their types agree, so every branch
        // of the union has the same shape. For example, fields=3 on a two-field kind gives f1, f2,
        // ''.
        QStringList columns{u"'%1'"_s.arg(kind.table), TerminalKeyColumn, ReceivedAtColumn};
        for (int i = 0; i < fields; ++i)
            columns << (i < kind.fields.size() ? dialect.asText(kind.fields.at(i)) : u"''"_s);
        // Each kind yields at most `limit` rows, newest by arrival, with the storage order
        // breaking ties within one second. The alias number keeps each derived table's name
        // distinct.
        selects << u"select * from (select %1 from %2 where %3 = ? order by %4 desc, %5 desc "
                   u"limit %6) as newest_%7"_s
                       .arg(columns.join(u", "_s), UploadTable(kind).name, StoreKeyColumn,
                            ReceivedAtColumn, dialect.rowOrder())
                       .arg(limit)
                       .arg(selects.size());
        stores << NotNull(store);
    }
    const std::optional<QList<QSqlRecord>> records = db.SelectRecords(
        selects.join(u" union all "_s) + u" order by 3 desc limit %1"_s.arg(limit), stores);
    if (!records)
        return std::nullopt;
    QList<StoredRow> rows;
    for (const QSqlRecord& record : *records) {
        StoredRow row{
            FieldText(record.value(0)), FieldText(record.value(1)), FieldText(record.value(2)), {}};
        const QStringList names = catalogue::UploadOf(row.table).fields;
        // Fields start after the three leading columns. Padded columns beyond the kind's own
        // fields are skipped.
        for (int i = 0; i < fields && i < names.size(); ++i)
            row.fields << names.at(i) + u'=' + FieldText(record.value(3 + i));
        rows << row;
    }
    return rows;
}

} // namespace mvpda::server
