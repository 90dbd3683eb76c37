/*
 * Builds the web price request for a barcode, and reads and applies what the answer left in
 * tt_web. The two choice lists map what the operator picks to the text that is sent.
 * ClearWebPrices empties tt_web before a request, so rows of an earlier answer don't mix with the
 * new list, range and prices. ApplyToShop writes an adopted price into both item tables in one
 * transaction.
 */
#include "webprices.h"

#include "core/database.h"
#include "link/base/frame.h"

namespace mvpda {

using namespace Qt::StringLiterals;

namespace {

Fixed numberOf(const QVariant& value) {
    return Fixed::fromDouble(value.toDouble());
}

QString sentText(const QList<WebChoice>& choices, int index) {
    // Any index below 0, or at or past the list's size, gives the empty text, which asks for all.
    return index >= 0 && index < choices.size() ? choices.at(index).sent : QString();
}

} // namespace

const QList<WebChoice>& ShopSizeChoices() {
    // Built once on the first call and then returned by reference. The first entry of each list
    // sends the empty text that asks for all.
    static const QList<WebChoice> choices = {
        {u"전체"_s, {}},
        {u"50평 이하"_s, u"0-50"_s},
        {u"51-100평"_s, u"51-100"_s},
        {u"100-200평"_s, u"100-200"_s},
        {u"200-300평"_s, u"200-300"_s},
        {u"300평 이상"_s, u"300-500"_s},
    };
    return choices;
}

const QList<WebChoice>& RegionChoices() {
    static const QList<WebChoice> choices = {
        {u"전체"_s, {}},
        {u"서울특별시"_s, u"서울"_s},
        {u"인천광역시"_s, u"인천"_s},
        {u"광주광역시"_s, u"광주"_s},
        {u"부산광역시"_s, u"부산"_s},
        {u"울산광역시"_s, u"울산"_s},
        {u"대구광역시"_s, u"대구"_s},
        {u"대전광역시"_s, u"대전"_s},
        {u"경기도"_s, u"경기"_s},
        {u"전라남도"_s, u"전남"_s},
        {u"전라북도"_s, u"전북"_s},
        {u"경상북도"_s, u"경북"_s},
        {u"경상남도"_s, u"경남"_s},
        {u"충청북도"_s, u"충북"_s},
        {u"충청남도"_s, u"충남"_s},
        {u"강원도"_s, u"강원"_s},
        {u"제주도"_s, u"제주"_s},
    };
    return choices;
}

QString WebPriceRequestText(const QString& barcode, int sizeIndex, int regionIndex) {
    return RowData(
        {barcode, sentText(ShopSizeChoices(), sizeIndex), sentText(RegionChoices(), regionIndex)});
}

bool ClearWebPrices(Database& db) {
    return db.ExecSql(db.QyInsert, u"delete from tt_web"_s);
}

std::optional<QList<QSqlRecord>> ListWebPrices(Database& db, const QString& itemCd) {
    // Equal buy prices are ordered by key_, so the order stays the same between reads.
    return db.SelectRecords(u"select ad_si_do, shop_size, buy_dt, buy_pp, sale_pp, tax_fg, "
                            u"event_fg, item_nm from tt_web where item_cd = ? "
                            u"order by buy_pp, key_"_s,
                            {itemCd});
}

std::optional<WebPriceRange> ReadWebPriceRange(Database& db, const QString& itemCd) {
    const auto records =
        db.SelectRecords(u"select max(buy_pp), min(buy_pp), max(sale_pp), min(sale_pp) from tt_web "
                         u"where item_cd = ?"_s,
                         {itemCd});
    // Without GROUP BY the aggregate always gives one row. With no rows for the item, its values
    // are null and become 0 through numberOf.
    if (!records || records->isEmpty())
        return std::nullopt;
    const QSqlRecord& r = records->first();
    return WebPriceRange{numberOf(r.value(0)), numberOf(r.value(1)), numberOf(r.value(2)),
                         numberOf(r.value(3))};
}

std::optional<ShopPrices> ReadShopPrices(Database& db, const QString& itemCd) {
    const auto records =
        db.SelectRecords(u"select cost_pp, sale_pp from mm_items where item_cd = ?"_s, {itemCd});
    if (!records)
        return std::nullopt;
    // An item missing from mm_items gives zero prices, not an empty result.
    if (records->isEmpty())
        return ShopPrices{};
    return ShopPrices{numberOf(records->first().value(0)), numberOf(records->first().value(1))};
}

bool ApplyToShop(Database& db, const AppliedPrice& price) {
    // The values follow the update's placeholder order with item_cd last. The insert appends
    // item_cd once more for its not-exists check.
    const QVariantList values = {price.itemNm, price.buy.toDouble(), price.sale.toDouble(),
                                 price.rate.toDouble(), price.itemCd};
    Transaction transaction(db);
    // The update changes an existing row, and the insert adds one only when none has the code, so
    // each table ends with the item's row either way.
    for (const QString& table : {u"mm_items"_s, u"mm_new_items"_s}) {
        const bool written =
            transaction.exec(u"update %1 set item_nm = ?, cost_pp = ?, sale_pp = ?, "
                             u"profit_rto = ? where item_cd = ?"_s.arg(table),
                             values) &&
            transaction.exec(u"insert into %1 (item_nm, cost_pp, sale_pp, profit_rto, item_cd) "
                             u"select ?, ?, ?, ?, ? where not exists "
                             u"(select 1 from %1 where item_cd = ?)"_s.arg(table),
                             values + QVariantList{price.itemCd});
        // Returning before commit after any failed statement leaves both tables unchanged.
        if (!written)
            return false;
    }
    return transaction.commit();
}

} // namespace mvpda
