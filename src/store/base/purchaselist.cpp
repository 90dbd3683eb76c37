/*
 * Lists, totals and deletes the tt_buy rows of one date and vendor. The list and its totals use
 * the same from-and-where clause and the same bound values from the filter, so the count and sum
 * cover exactly the rows listed. Each item name comes from the MasterItemName expression over the
 * alias A.
 */
#include "purchaselist.h"

#include "core/database.h"
#include "itemname.h"

namespace mvpda {

namespace {

using namespace Qt::StringLiterals;

Fixed fixedOf(const QVariant& value) {
    return Fixed::fromDouble(value.toDouble());
}

// The join, date, vendor and filter that the list and its totals share.
QString listCondition(const PurchaseFilter& filter) {
    QString sql = u" from tt_buy A where A.buy_dt = ? and A.com_cd = ?"_s;
    // With search text, two placeholders are added, one for the code and one for the master name.
    if (!filter.text.isEmpty())
        sql += u" and (A.item_cd like ? or %1 like ?)"_s.arg(MasterItemName(u"A"_s));
    return sql;
}

QVariantList listValues(const PurchaseFilter& filter) {
    // Date and vendor come first, matching the placeholder order in listCondition.
    QVariantList values{filter.buyDt, filter.comCd};
    if (!filter.text.isEmpty()) {
        // The text is wrapped for a contains match, so "ab" becomes "%ab%". Any % or _ the
        // operator types also acts as a wildcard.
        const QString pattern = u'%' + filter.text + u'%';
        values << pattern << pattern;
    }
    return values;
}

} // namespace

std::optional<QList<ListedPurchase>> ListPurchases(Database& db, const PurchaseFilter& filter) {
    const auto records =
        db.SelectRecords(u"select A.item_cd, %1 as item_nm, A.buy_pp, A.buy_cnt, A.buy_amt"_s.arg(
                             MasterItemName(u"A"_s)) +
                             listCondition(filter) + u" order by item_nm"_s,
                         listValues(filter));
    if (!records)
        return std::nullopt;
    QList<ListedPurchase> purchases;
    for (const QSqlRecord& r : *records)
        purchases << ListedPurchase{r.value(0).toString(), r.value(1).toString(),
                                    fixedOf(r.value(2)), fixedOf(r.value(3)), fixedOf(r.value(4))};
    return purchases;
}

std::optional<DayTotals> ListTotals(Database& db, const PurchaseFilter& filter) {
    const auto records = db.SelectRecords(
        u"select count(A.buy_amt) as cnt_, sum(A.buy_amt) as sum_"_s + listCondition(filter),
        listValues(filter));
    if (!records)
        return std::nullopt;
    DayTotals totals;
    if (!records->isEmpty()) {
        totals.count = records->first().value(0).toLongLong();
        // The sum is read only for a nonzero count, because it is null when no rows match.
        if (totals.count != 0)
            totals.amount = fixedOf(records->first().value(1));
    }
    return totals;
}

bool DeletePurchase(Database& db, const PurchaseKey& key) {
    return db.ExecSql(db.QyInsert,
                      u"delete from tt_buy where buy_dt = ? and com_cd = ? and item_cd = ?"_s,
                      {key.buyDt, key.comCd, key.itemCd});
}

bool DeletePurchasesOf(Database& db, const QString& buyDt, const QString& comCd) {
    return db.ExecSql(db.QyInsert, u"delete from tt_buy where buy_dt = ? and com_cd = ?"_s,
                      {buyDt, comCd});
}

} // namespace mvpda
