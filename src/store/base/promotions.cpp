/*
 * Reads, records, lists, counts and deletes the promotion prices kept in mm_bar, one row per item
 * code. FindPromotion reads the row directly. Listing, counting and deleting go through the shared
 * item-row functions with the table name. RecordPromotion replaces the row through ReplaceItemRow
 * and also sets the unsent marker column. Prices are held as Fixed and written as doubles.
 */
#include "promotions.h"

#include "core/database.h"
#include "itemrows.h"
#include "link/base/catalogue.h"

#include <QDate>

namespace mvpda {

namespace {

using namespace Qt::StringLiterals;

const QString Table = u"mm_bar"_s;
const QString DateFormat = u"yyyy-MM-dd"_s;

Fixed fixedOf(const QVariant& value) {
    // Goes through double, so a stored 1500 becomes Fixed 1500, and a null or non-numeric value
    // becomes 0.
    return Fixed::fromDouble(value.toDouble());
}

} // namespace

QString DateAfterDays(const QString& date, int days) {
    const QDate start = QDate::fromString(date, DateFormat);
    // QDate rolls over month and year ends, so the last day of a month plus one is the first of
    // the next; negative days count backwards.
    return start.isValid() ? start.addDays(days).toString(DateFormat) : QString();
}

std::optional<Promotion> FindPromotion(Database& db, const QString& itemCd) {
    const auto records = db.SelectRecords(
        u"select item_cd, ev_f_date, ev_f_time, ev_t_date, ev_t_time, ev_cost_pp, ev_sale_pp "
        "from mm_bar where item_cd = ?"_s,
        {itemCd});
    // A failed query and an item without a row both give no value, so a caller cannot tell them
    // apart.
    if (!records || records->isEmpty())
        return std::nullopt;
    const QSqlRecord& r = records->first();
    // The indexes follow the column order of the select above.
    return Promotion{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                     r.value(3).toString(), r.value(4).toString(), fixedOf(r.value(5)),
                     fixedOf(r.value(6))};
}

bool RecordPromotion(Database& db, const Promotion& promotion) {
    // The marker column's name comes from the catalogue's entry for mm_bar. It is the eighth name
    // and gets "1" as the eighth value.
    const QString& unsent = catalogue::TableNamed(Table).unsentMarker;
    return ReplaceItemRow(db, Table,
                          {u"item_cd"_s, u"ev_f_date"_s, u"ev_f_time"_s, u"ev_t_date"_s,
                           u"ev_t_time"_s, u"ev_cost_pp"_s, u"ev_sale_pp"_s, unsent},
                          {promotion.itemCd, promotion.fromDate, promotion.fromTime,
                           promotion.toDate, promotion.toTime, promotion.cost.toDouble(),
                           promotion.sale.toDouble(), u"1"_s});
}

std::optional<QList<ListedPromotion>> ListPromotions(Database& db, const QString& text) {
    // SearchItemRows puts item_cd and the master's item_nm before these three columns, so value(0)
    // to value(4) are code, name, start date, end date and sale price.
    const auto records =
        SearchItemRows(db, Table, {u"ev_f_date"_s, u"ev_t_date"_s, u"ev_sale_pp"_s}, text);
    if (!records)
        return std::nullopt;
    QList<ListedPromotion> promotions;
    for (const QSqlRecord& r : *records)
        promotions << ListedPromotion{r.value(0).toString(), r.value(1).toString(),
                                      r.value(2).toString(), r.value(3).toString(),
                                      fixedOf(r.value(4))};
    return promotions;
}

std::optional<qint64> CountPromotions(Database& db, const QString& text) {
    return CountItemRows(db, Table, text);
}

bool DeletePromotion(Database& db, const QString& itemCd) {
    return DeleteItemRow(db, Table, itemCd);
}

bool DeleteAllPromotions(Database& db) {
    return DeleteAllItemRows(db, Table);
}

} // namespace mvpda
