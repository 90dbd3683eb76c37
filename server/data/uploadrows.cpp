/*
 * Reads, counts and marks the rows stored per upload kind, in the order of their upload number.
 * ReadUploadRows pages through rows with a cursor on that number. MarkUploadsTaken stamps rows up
 * to a number, and CountUntakenUploads counts the unstamped rows. storeCondition appends its value
 * to the bound list, so it must come after the values whose placeholders precede it.
 */
#include "uploadrows.h"

#include "core/database.h"
#include "fieldtext.h"
#include "selectnumber.h"
#include "statements.h"
#include "uploadkinds.h"
#include "uploadsequence.h"

#include <QSqlRecord>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// The condition of a store, when one is asked for; its code is added to `values`.
QString storeCondition(const std::optional<QString>& store, QVariantList& values) {
    // No store means no condition and nothing bound: rows of all stores.
    if (!store)
        return {};
    values << NotNull(*store);
    return u" and %1 = cast(? as text)"_s.arg(StoreKeyColumn);
}

} // namespace

std::optional<UploadRows> ReadUploadRows(Database& db, const catalogue::Upload& kind,
                                         const UploadRowsQuery& query) {
    const TableSpec table = UploadTable(kind);
    QVariantList values{query.after};
    // `after` is bound first and the store second, matching the order of the placeholders.
    QString where = u"%1 > ?"_s.arg(UploadSeqColumn) + storeCondition(query.store, values);
    if (!query.withTaken)
        where += u" and %1 is null"_s.arg(OfficeTakenColumn);
    // One row more than asked tells whether more follow.
    const std::optional<QList<QSqlRecord>> records =
        db.SelectRecords(u"select %1 from %2 where %3 order by %4 limit %5"_s
                             .arg(sql::Columns(table.columns), table.name, where, UploadSeqColumn)
                             .arg(qint64(query.limit) + 1),
                         values);
    if (!records)
        return std::nullopt;
    // Widening before adding 1 keeps a limit of INT_MAX from overflowing. For example, with limit
    // 100, 101 records set `more` and only 100 are given. With none given, the cursor stays at
    // `after`.
    UploadRows rows{table.columns, {}, query.after, records->size() > query.limit};
    // Every upload table has this column, so the index is never -1.
    const qsizetype seq = table.columns.indexOf(UploadSeqColumn);
    for (qsizetype i = 0; i < records->size() && i < query.limit; ++i) {
        QVariantList row;
        for (qsizetype c = 0; c < table.columns.size(); ++c)
            row << records->at(i).value(int(c));
        // Rows come in number order, so the last assignment leaves the highest number given.
        rows.cursor = row.at(seq).toLongLong();
        rows.rows << row;
    }
    return rows;
}

std::optional<qint64> LastUploadNumber(Database& db, const catalogue::Upload& kind) {
    // max ignores rows still unnumbered, and coalesce turns an empty table into 0.
    return SelectNumber(
        db, u"select coalesce(max(%1), 0) from %2"_s.arg(UploadSeqColumn, UploadTable(kind).name),
        {});
}

std::optional<qint64> MarkUploadsTaken(Database& db, const catalogue::Upload& kind, qint64 through,
                                       const std::optional<QString>& store, const QDateTime& at) {
    const QString table = UploadTable(kind).name;
    // `through` is bound first, then the store, if any.
    QVariantList values{through};
    const QString where = u"%1 <= ? and %2 is null"_s.arg(UploadSeqColumn, OfficeTakenColumn) +
                          storeCondition(store, values);
    // The write lock first (the sequence's row: uploads of the kind wait for it briefly): an
    // SQLite read that turned into a write could not wait for a terminal's upload.
    Transaction transaction(db);
    // A no-op update of the kind's sequence row. It changes nothing, but NumberNewUploadRows
    // updates the same row, so no rows are numbered between the count and the update, and the
    // count matches the rows marked.
    if (!transaction.exec(u"update %1 set %2 = %2 where %3 = ?"_s.arg(
                              UploadSequenceTable().name, UploadSequenceTable().columns.at(1),
                              UploadSequenceTable().key.first()),
                          {table}))
        return std::nullopt;
    const std::optional<qint64> marked =
        SelectNumber(db, u"select count(*) from %1 where %2"_s.arg(table, where), values);
    // When the count is 0 the update is skipped, but the commit still runs and 0 is returned. The
    // time is bound ahead of the condition's values, in the same text format as received_at.
    if (!marked ||
        (*marked > 0 &&
         !transaction.exec(u"update %1 set %2 = ? where %3"_s.arg(table, OfficeTakenColumn, where),
                           QVariantList{at.toString(u"yyyy-MM-dd hh:mm:ss"_s)} + values)) ||
        !transaction.commit())
        return std::nullopt;
    return marked;
}

std::optional<QList<UntakenCount>> CountUntakenUploads(Database& db,
                                                       const std::optional<QString>& store) {
    QList<UntakenCount> counts;
    // One count per kind, each with its own bound values. Any failed count discards the whole
    // result.
    for (const catalogue::Upload& kind : catalogue::Uploads()) {
        QVariantList values;
        const QString where =
            u"%1 is null"_s.arg(OfficeTakenColumn) + storeCondition(store, values);
        const std::optional<qint64> rows = SelectNumber(
            db, u"select count(*) from %1 where %2"_s.arg(UploadTable(kind).name, where), values);
        if (!rows)
            return std::nullopt;
        counts << UntakenCount{kind.table, *rows};
    }
    return counts;
}

} // namespace mvpda::server
