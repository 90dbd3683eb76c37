/*
 * Keeps the shipment table co_sale, keyed by sale date, customer and product barcode, along with a
 * customer's counts, totals and list, and the name lookups that fill a SlipInfo from the master
 * tables. Single values are read through the shared QySelect query, which each helper finishes
 * before returning so the next lookup can reuse it, while lists and totals come from
 * SelectRecords. A read returns no value or false when the database reports a failure, which a
 * caller can tell apart from a missing row.
 */
#include "shipments.h"

#include "core/database.h"

namespace mvpda {

namespace {

// The first column of the query's first row; an empty text when there is no row, no value
// when the query failed.
std::optional<QString> firstValue(Database& db, const QString& sql, const QVariantList& values) {
    if (!db.OpenQuery(db.QySelect, sql, values))
        return std::nullopt;
    // No row gives an empty text rather than a failure, so a missing row still yields a value.
    const QString value = db.QySelect.next() ? db.QySelect.value(0).toString() : QString();
    db.QySelect.finish();
    return value;
}

std::optional<qint64> count(Database& db, const QString& sql, const QVariantList& values = {}) {
    const std::optional<QString> value = firstValue(db, sql, values);
    if (!value)
        return std::nullopt;
    // The empty text of a missing row converts to 0.
    return value->toLongLong();
}

// Sets `field` to the master's name of `code` when the master has a row for it.
bool lookUpName(Database& db, const QString& sql, const QString& code, QString& field) {
    if (!db.OpenQuery(db.QySelect, sql, {code}))
        return false;
    // When the master has no row for the code, field keeps what it held before, so a name already
    // on the slip is not cleared.
    if (db.QySelect.next())
        field = db.QySelect.value(0).toString();
    db.QySelect.finish();
    return true;
}

} // namespace

std::optional<bool> ShipmentExists(Database& db, const ShipmentKey& key) {
    if (!db.OpenQuery(db.QySelect,
                      QStringLiteral("select prod_no, sale_wt, id_no, part_cd from co_sale where "
                                     "sale_dt = ? and cust_cd = ? and prod_no = ?"),
                      {key.saleDt, key.custCd, key.prodNo}))
        return std::nullopt;
    // Only whether a row exists is used; the selected columns are not read.
    const bool found = db.QySelect.next();
    db.QySelect.finish();
    return found;
}

bool RecordShipment(Database& db, const ShipmentKey& key, const SlipInfo& slip,
                    const QString& saleTm) {
    // The weight is bound as the text toPlainText gives for the Fixed value, and sc_fg starts as
    // '0'.
    return db.ExecSql(db.QyInsert,
                      QStringLiteral("insert into co_sale (sale_dt, cust_cd, prod_no, sale_tm, "
                                     "sale_wt, part_cd, big_cd, yuk_cd, sc_fg) values (?, ?, ?, "
                                     "?, ?, ?, ?, ?, '0')"),
                      {key.saleDt, key.custCd, key.prodNo, saleTm, slip.sale_wt.toPlainText(),
                       slip.part_cd, slip.big_cd, slip.yuk_cd});
}

bool DeleteShipment(Database& db, const ShipmentKey& key) {
    return db.ExecSql(
        db.QyInsert,
        QStringLiteral("delete from co_sale where sale_dt = ? and cust_cd = ? and prod_no = ?"),
        {key.saleDt, key.custCd, key.prodNo});
}

bool DeleteAllShipments(Database& db) {
    return db.ExecSql(db.QyInsert, QStringLiteral("delete from co_sale"));
}

std::optional<qint64> CustomerShipmentCount(Database& db, const QString& custCd) {
    return count(db, QStringLiteral("select count(*) from co_sale where cust_cd = ?"), {custCd});
}

std::optional<qint64> ShipmentCount(Database& db) {
    return count(db, QStringLiteral("select count(*) from co_sale"));
}

std::optional<QList<QSqlRecord>> ListShipments(Database& db, const QString& custCd) {
    // The master tables may hold a code twice (they arrive from the PC as they are): the names
    // are looked up one per code, so that a row is listed once.
    return db.SelectRecords(
        QStringLiteral(
            "select A.sale_dt as sale_dt, "
            "(select big_nm from ds_big where big_cd = A.big_cd limit 1) as big_nm, "
            "(select yuk_nm from ds_yuk where yuk_cd = A.yuk_cd limit 1) as yuk_nm, "
            "(select part_nm from ds_part where part_cd = A.part_cd limit 1) as part_nm, "
            "A.sale_wt as sale_wt, A.prod_no as prod_no from co_sale A where A.cust_cd = ?"),
        {custCd});
}

std::optional<ShipmentTotals> CustomerShipmentTotals(Database& db, const QString& custCd) {
    const auto records = db.SelectRecords(
        QStringLiteral("select count(*), sum(sale_wt) from co_sale where cust_cd = ?"), {custCd});
    if (!records)
        return std::nullopt;
    ShipmentTotals totals;
    if (!records->isEmpty()) {
        totals.count = records->first().value(0).toLongLong();
        totals.weight = Fixed::fromDouble(records->first().value(1).toDouble());
    }
    return totals;
}

bool LookUpSlipNames(Database& db, int kind, SlipInfo& slip) {
    // Only kind 2 first loads the item's name and its big, yuk and part codes from mm_items by
    // item_cd; any other kind uses the codes already on the slip, and a missing item leaves them
    // as they were.
    if (kind == 2) {
        if (!db.OpenQuery(db.QySelect,
                          QStringLiteral("select item_cd, item_nm, big_cd, yuk_cd, part_cd from "
                                         "mm_items where item_cd = ?"),
                          {slip.item_cd}))
            return false;
        if (db.QySelect.next()) {
            slip.item_nm = db.QySelect.value(1).toString();
            slip.big_cd = db.QySelect.value(2).toString();
            slip.yuk_cd = db.QySelect.value(3).toString();
            slip.part_cd = db.QySelect.value(4).toString();
        }
        db.QySelect.finish();
    }
    // The three lookups run in order and && stops at the first failed query, leaving the later
    // names untouched; a code with no master row is not a failure.
    return lookUpName(db, QStringLiteral("select part_nm from ds_part where part_cd = ?"),
                      slip.part_cd, slip.part_nm) &&
           lookUpName(db, QStringLiteral("select big_nm from ds_big where big_cd = ?"), slip.big_cd,
                      slip.big_nm) &&
           lookUpName(db, QStringLiteral("select yuk_nm from ds_yuk where yuk_cd = ?"), slip.yuk_cd,
                      slip.yuk_nm);
}

} // namespace mvpda
