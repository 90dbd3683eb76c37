/*
 * Writes one row per stored upload and terminal to upload_log and reads it back.
 * RecordStagedUpload() runs inside the caller's transaction, so the log entry commits or rolls
 * back together with the rows it counts. UploadTallies() sums the log per kind and terminal, and
 * NewestStoredRows() reads the latest rows across every upload table.
 */
#include "uploadlog.h"

#include "core/database.h"
#include "fieldtext.h"
#include "uploadkinds.h"

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

const QString LogTable = u"upload_log"_s;

} // namespace

TableSpec UploadLogTable() {
    // No primary key; the look-up index on the arrival time serves the range filter of
    // UploadTallies().
    return {LogTable,
            {TerminalKeyColumn, u"kind"_s, u"row_cnt"_s, ReceivedAtColumn},
            {},
            {ReceivedAtColumn}};
}

bool RecordStagedUpload(Transaction& transaction, const QString& table, const QString& receivedAt,
                        const QString& terminal) {
    // Counts the rows of temp.stage_upload per terminal: a stage with 3 rows from terminal A and 2
    // from B logs (A, 3) and (B, 2). An empty stage logs one row for `terminal` with a count of 0,
    // so even an upload without rows shows in the log. Binding order: table and arrival time for
    // the first select, then terminal, table and arrival time for the second.
    return transaction.exec(
        u"insert into %1 (%2, kind, row_cnt, %3) "
        u"select %2, ?, count(*), ? from temp.stage_upload group by %2 "
        u"union all select ?, ?, 0, ? where not exists (select 1 from temp.stage_upload)"_s.arg(
            LogTable, TerminalKeyColumn, ReceivedAtColumn),
        {table, receivedAt, terminal, table, receivedAt});
}

std::optional<QList<UploadTally>> UploadTallies(Database& db, const QString& since, int limit) {
    // Columns are kind, terminal, number of uploads, total rows, first and last arrival. The
    // arrival time is compared with `since` as stored, and `limit` caps the number of kind and
    // terminal groups, not log rows.
    const std::optional<QList<QSqlRecord>> records = db.SelectRecords(
        u"select kind, %1, count(*), sum(row_cnt), min(%2), max(%2) from %3 where %2 >= ? "
        u"group by kind, %1 order by kind, %1 limit ?"_s.arg(TerminalKeyColumn, ReceivedAtColumn,
                                                             LogTable),
        {since, limit});
    // A failed query gives no value, which callers can tell apart from an empty log.
    if (!records)
        return std::nullopt;
    QList<UploadTally> tallies;
    for (const QSqlRecord& record : *records)
        tallies << UploadTally{FieldText(record.value(0)),   FieldText(record.value(1)),
                               record.value(2).toLongLong(), record.value(3).toLongLong(),
                               FieldText(record.value(4)),   FieldText(record.value(5))};
    return tallies;
}

std::optional<QList<StoredRow>> NewestStoredRows(Database& db, int limit, int fields) {
    // Each kind's newest rows through its index on the arrival time, then the newest of those.
    QStringList selects;
    for (const catalogue::Upload& kind : catalogue::Uploads()) {
        // The table name goes in as a literal first column so that each result row tells its kind.
        // Kinds with fewer than `fields` fields are padded with empty literals, so every select in
        // the union has the same number of columns.
        QStringList columns{u"'%1'"_s.arg(kind.table), TerminalKeyColumn, ReceivedAtColumn};
        for (int i = 0; i < fields; ++i)
            columns << kind.fields.value(i, u"''"_s);
        // Each inner select takes its own newest `limit` rows, newest arrival first and, within
        // one arrival time, the latest inserted first. The outer "order by 3" then keeps the
        // newest `limit` of all of them by arrival time.
        selects << u"select * from (select %1 from %2 order by %3 desc, rowid desc limit %4)"_s
                       .arg(columns.join(u", "_s), UploadTable(kind).name, ReceivedAtColumn)
                       .arg(limit);
    }
    const std::optional<QList<QSqlRecord>> records = db.SelectRecords(
        selects.join(u" union all "_s) + u" order by 3 desc limit %1"_s.arg(limit));
    if (!records)
        return std::nullopt;
    QList<StoredRow> rows;
    for (const QSqlRecord& record : *records) {
        StoredRow row{
            FieldText(record.value(0)), FieldText(record.value(1)), FieldText(record.value(2)), {}};
        const QStringList names = catalogue::UploadOf(row.table).fields;
        // Padding columns are skipped by the names bound: with fields = 3, a barcode print
        // request, which has one field, yields only "item_cd=…".
        for (int i = 0; i < fields && i < names.size(); ++i)
            row.fields << names.at(i) + u'=' + FieldText(record.value(3 + i));
        rows << row;
    }
    return rows;
}

} // namespace mvpda::server
