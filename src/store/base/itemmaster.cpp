/*
 * Reads single items and the item count from the mm_items master and formats prices for the entry
 * screens. The money and stock columns go through double into Fixed.
 */
#include "itemmaster.h"

#include "core/database.h"

namespace mvpda {

namespace {

Fixed fixedOf(const QVariant& value) {
    // A null or non-numeric column reads as 0.0 here.
    return Fixed::fromDouble(value.toDouble());
}

} // namespace

std::optional<MasterItem> FindMasterItem(Database& db, const QString& itemCd) {
    const auto records = db.SelectRecords(
        QStringLiteral("select item_cd, item_nm, unit_cd, volume, cost_pp, sale_pp, stock_cc "
                       "from mm_items where item_cd = ?"),
        {itemCd});
    // Only the first row returned for the code is used; an empty result and a failed query both
    // give no value.
    if (!records || records->isEmpty())
        return std::nullopt;
    const QSqlRecord& r = records->first();
    return MasterItem{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                      r.value(3).toString(), fixedOf(r.value(4)),   fixedOf(r.value(5)),
                      fixedOf(r.value(6))};
}

std::optional<qint64> CountMasterItems(Database& db) {
    // distinct counts a code downloaded twice only once.
    const auto records =
        db.SelectRecords(QStringLiteral("select count(distinct item_cd) from mm_items"), {});
    if (!records || records->isEmpty())
        return std::nullopt;
    return records->first().value(0).toLongLong();
}

QString FormatPrice(Fixed value, int width) {
    // FormatWhole takes the width as text, "14" for the default.
    return FormatWhole(QString::number(width), value.toDouble(), 12);
}

} // namespace mvpda
