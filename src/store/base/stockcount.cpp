/*
 * Keeps the running stock count of items in tt_st, one row per item code, beside the computer
 * stock of mm_items. RecordStockCount first reads the item's counted total and adds the new
 * quantity. It then updates the row, or inserts the first one, and stores the difference from the
 * computer stock with it. The other functions read the master item, and count, list or delete the
 * tt_st rows.
 */
#include "stockcount.h"

#include "core/database.h"
#include "itemname.h"

namespace mvpda {

namespace {

using namespace Qt::StringLiterals;

Fixed fixedOf(const QVariant& value) {
    return Fixed::fromDouble(value.toDouble());
}

QString num(Fixed value) {
    return value.toPlainText();
}

} // namespace

std::optional<StockItem> FindStockItem(Database& db, const QString& code) {
    const auto records = db.SelectRecords(
        u"select item_cd, item_nm, unit_cd, volume, cost_pp, sale_pp, stock_wt, stock_cc, "
        "stock_fg from mm_items where item_cd = ? limit 1"_s,
        {code});
    // A failed query gives no value, while an unknown code gives an item with found false and
    // empty fields.
    if (!records)
        return std::nullopt;
    StockItem item;
    if (records->isEmpty())
        return item;
    const QSqlRecord& r = records->first();
    item.found = true;
    item.itemCd = r.value(0).toString();
    item.itemNm = r.value(1).toString();
    item.unitCd = r.value(2).toString();
    item.volume = r.value(3).toString();
    item.cost = fixedOf(r.value(4));
    item.sale = fixedOf(r.value(5));
    // The stock is read from stock_cc at index 7; stock_wt at index 6 is passed over.
    item.stock = fixedOf(r.value(7));
    item.stockFg = r.value(8).toString();
    return item;
}

std::optional<CountedStock> ReadCountedStock(Database& db, const QString& itemCd) {
    const auto records = db.SelectRecords(
        u"select item_cd, st_cnt from tt_st where item_cd = ? limit 1"_s, {itemCd});
    if (!records)
        return std::nullopt;
    // With no row, counted is false and the total is 0, so the first count starts from zero.
    if (records->isEmpty())
        return CountedStock{};
    return CountedStock{true, fixedOf(records->first().value(1))};
}

std::optional<Fixed> RecordStockCount(Database& db, const StockCountEntry& entry) {
    // Reading first decides between update and insert, and supplies the total to add to.
    const std::optional<CountedStock> before = ReadCountedStock(db, entry.itemCd);
    if (!before)
        return std::nullopt;
    // For example, 12 counted before, 5 now and a computer stock of 20 give a total of 17 and a
    // plus_cnt of -3.
    const Fixed total = before->total + entry.quantity;
    const Fixed difference = total - entry.computerStock;
    // An update leaves st_tm alone, so the time stays that of the first count. sc_fg is set to '0'
    // only on insert.
    const bool written =
        before->counted
            ? db.ExecSql(db.QyInsert,
                         u"update tt_st set st_cnt = ?, mm_cnt = ?, plus_cnt = ?, cost_pp = ?, "
                         "sale_pp = ? where item_cd = ?"_s,
                         {num(total), num(entry.computerStock), num(difference), num(entry.cost),
                          num(entry.sale), entry.itemCd})
            : db.ExecSql(db.QyInsert,
                         u"insert into tt_st (item_cd, st_tm, st_cnt, mm_cnt, plus_cnt, cost_pp, "
                         "sale_pp, sc_fg) values (?, ?, ?, ?, ?, ?, ?, '0')"_s,
                         {entry.itemCd, entry.time, num(total), num(entry.computerStock),
                          num(difference), num(entry.cost), num(entry.sale)});
    if (!written)
        return std::nullopt;
    // The read and the write are separate statements with no transaction around them.
    return total;
}

std::optional<qint64> CountedItems(Database& db) {
    const auto records = db.SelectRecords(u"select count(*) as cnt_ from tt_st"_s);
    // An empty result is treated like a failed query.
    if (!records || records->isEmpty())
        return std::nullopt;
    return records->first().value(0).toLongLong();
}

std::optional<QList<QSqlRecord>> ListStockCounts(Database& db, const QString& itemCd) {
    QString sql =
        u"select %1 as item_nm, A.mm_cnt, A.st_cnt, A.plus_cnt, A.item_cd from tt_st A"_s.arg(
            MasterItemName(u"A"_s));
    QVariantList values;
    // An empty code lists every row; any other code lists only that item's row.
    if (!itemCd.isEmpty()) {
        sql += u" where A.item_cd = ?"_s;
        values << itemCd;
    }
    return db.SelectRecords(sql, values);
}

bool DeleteStockCount(Database& db, const QString& itemCd) {
    return db.ExecSql(db.QyInsert, u"delete from tt_st where item_cd = ?"_s, {itemCd});
}

bool DeleteAllStockCounts(Database& db) {
    return db.ExecSql(db.QyInsert, u"delete from tt_st"_s);
}

} // namespace mvpda
