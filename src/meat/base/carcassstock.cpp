/*
 * Keeps the carcass count table co_stock, with one row per count date and production label. It
 * checks whether a label is already counted, inserts a counted label with sc_fg '0', deletes one
 * row or every row, and gives a total count and a list. Every value is bound as a parameter. A
 * read returns no value when the database reports a failure, so a caller can tell a failed query
 * from an empty table.
 */
#include "carcassstock.h"

#include "core/database.h"

namespace mvpda {

std::optional<bool> CarcassLabelCounted(Database& db, const CarcassLabelKey& key) {
    const auto rows = db.SelectRecords(
        QStringLiteral("select prod_no from co_stock where st_dt = ? and prod_no = ?"),
        {key.stDt, key.prodNo});
    if (!rows)
        return std::nullopt;
    // Any returned row means the pair is already counted; the selected column itself is never
    // read.
    return !rows->isEmpty();
}

bool RecordCarcassLabel(Database& db, const CarcassLabelKey& key, const QString& changko,
                        const QString& stTm) {
    return db.ExecSql(db.QyInsert,
                      QStringLiteral("insert into co_stock (st_dt, prod_no, changko, st_tm, "
                                     "sc_fg) values (?, ?, ?, ?, '0')"),
                      {key.stDt, key.prodNo, changko, stTm});
}

bool DeleteCarcassLabel(Database& db, const CarcassLabelKey& key) {
    return db.ExecSql(db.QyInsert,
                      QStringLiteral("delete from co_stock where st_dt = ? and prod_no = ?"),
                      {key.stDt, key.prodNo});
}

bool DeleteAllCarcassLabels(Database& db) {
    return db.ExecSql(db.QyInsert, QStringLiteral("delete from co_stock"));
}

std::optional<qint64> CarcassLabelCount(Database& db) {
    const auto rows = db.SelectRecords(QStringLiteral("select count(*) from co_stock"));
    if (!rows)
        return std::nullopt;
    // A count query yields one row, but an empty result still gives 0 rather than no value.
    return rows->isEmpty() ? 0 : rows->first().value(0).toLongLong();
}

std::optional<QList<QSqlRecord>> ListCarcassLabels(Database& db, const QString& prodNo) {
    if (prodNo.isEmpty())
        return db.SelectRecords(
            QStringLiteral("select st_dt, prod_no from co_stock order by st_dt, prod_no"));
    return db.SelectRecords(QStringLiteral("select st_dt, prod_no from co_stock where prod_no = ? "
                                           "order by st_dt, prod_no"),
                            {prodNo});
}

} // namespace mvpda
