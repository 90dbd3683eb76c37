/*
 * Records barcode work in three tables of one shape: shipment, purchase and stock. An ExWorkTable
 * picks the table, and its names are put into each statement in place of %T, %D and %M, while keys
 * and row values travel only as bound parameters. A row is keyed by date, customer and product
 * barcode, ExWorkExists tells whether a key already has a row, and RecordExWork writes sc_fg as
 * '0'. Scans are sorted by their length alone, and StorageCode maps a radio button name to the
 * stored code.
 */
#include "exwork.h"

#include "core/database.h"

namespace mvpda {

using namespace Qt::StringLiterals;

namespace {

QString name(const char* text) {
    return QString::fromLatin1(text);
}

// The statement with %T for the table, %D for the date and %M for the time column.
QString statement(const ExWorkTable& kind, QString sql) {
    // Every occurrence of a marker is replaced, so the %D inside KeyCondition and in a select both
    // become the kind's date column, e.g. sale_dt for ExShipmentTable.
    return sql.replace(u"%T"_s, name(kind.table))
        .replace(u"%D"_s, name(kind.dateColumn))
        .replace(u"%M"_s, name(kind.timeColumn));
}

std::optional<qint64> count(Database& db, const QString& sql, const QVariantList& values = {}) {
    const auto records = db.SelectRecords(sql, values);
    if (!records)
        return std::nullopt;
    // An empty result counts as 0, so only a failed query gives no value.
    return records->isEmpty() ? 0 : records->first().value(0).toLongLong();
}

const QString KeyCondition = u"%D = ? and cust_cd = ? and prod_no = ?"_s;

} // namespace

const ExWorkTable& ExShipmentTable() {
    static const ExWorkTable kind{"co_sale_ex", "sale_dt", "sale_tm"};
    return kind;
}

const ExWorkTable& ExPurchaseTable() {
    static const ExWorkTable kind{"co_buy_ex", "buy_dt", "buy_tm"};
    return kind;
}

const ExWorkTable& ExStockTable() {
    static const ExWorkTable kind{"co_stock_ex", "stock_dt", "stock_tm"};
    return kind;
}

ExScanRule::Scan ExScanRule::classify(qsizetype length) const {
    // Traceability lengths are tried first and win over the product minimum: with {12, 15, 16} and
    // a minimum of 14, length 15 is TraceabilityNo, 14 and 20 are Product, 13 is Dropped.
    if (traceabilityLengths.contains(length))
        return Scan::TraceabilityNo;
    return length >= productMinLength ? Scan::Product : Scan::Dropped;
}

bool IsTraceabilityNo(QStringView text) {
    return TraceabilityNoLengths.contains(text.size());
}

QString StorageCode(const QString& radioName) {
    // Only exact r_cod, r_ice or r_jin match; any other name, an empty one included, gives an
    // empty code.
    for (const QString& code : {u"cod"_s, u"ice"_s, u"jin"_s})
        if (radioName == u"r_"_s + code)
            return code;
    return {};
}

std::optional<bool> ExWorkExists(Database& db, const ExWorkTable& kind, const ExWorkKey& key) {
    const auto records = db.SelectRecords(
        statement(kind, u"select prod_no from %T where "_s + KeyCondition + u" limit 1"_s),
        {key.date, key.custCd, key.prodNo});
    if (!records)
        return std::nullopt;
    return !records->isEmpty();
}

bool RecordExWork(Database& db, const ExWorkTable& kind, const ExWorkRow& row) {
    return db.ExecSql(
        db.QyInsert,
        statement(kind, u"insert into %T (%D, cust_cd, prod_no, id_no, %M, sc_fg, "
                        "ice_nm) values (?, ?, ?, ?, ?, '0', ?)"_s),
        {row.key.date, row.key.custCd, row.key.prodNo, row.idNo, row.time, row.iceNm});
}

bool DeleteExWork(Database& db, const ExWorkTable& kind, const ExWorkKey& key) {
    return db.ExecSql(db.QyInsert, statement(kind, u"delete from %T where "_s + KeyCondition),
                      {key.date, key.custCd, key.prodNo});
}

bool DeleteAllExWork(Database& db, const ExWorkTable& kind) {
    return db.ExecSql(db.QyInsert, statement(kind, u"delete from %T"_s));
}

std::optional<qint64> CustomerExWorkCount(Database& db, const ExWorkTable& kind,
                                          const QString& custCd) {
    return count(db, statement(kind, u"select count(*) from %T where cust_cd = ?"_s), {custCd});
}

std::optional<qint64> ExWorkCount(Database& db, const ExWorkTable& kind) {
    return count(db, statement(kind, u"select count(*) from %T"_s));
}

std::optional<QList<QSqlRecord>> ListExWork(Database& db, const ExWorkTable& kind,
                                            const std::optional<QString>& custCd) {
    const QString select = u"select %D, prod_no, cust_cd from %T "_s;
    const QString order = u" order by %D, prod_no, cust_cd"_s;
    // An empty text still filters, to rows whose cust_cd is empty; only no value lists every
    // customer.
    if (custCd)
        return db.SelectRecords(statement(kind, select + u"where cust_cd = ?"_s + order),
                                {*custCd});
    return db.SelectRecords(statement(kind, select + order));
}

} // namespace mvpda
