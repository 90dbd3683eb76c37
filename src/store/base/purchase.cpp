/*
 * Computes and stores one item's purchase in tt_buy for a date and vendor, and reads what the
 * purchase screen shows for a code. LookupPurchase layers three reads: mm_items, then mm_new_items
 * over it, then the tt_buy row already recorded for the key. ComputePurchaseRow turns the entry
 * into the row that RecordPurchase writes. RecordNewItem keeps mm_new_items and mm_items in step
 * for an item the operator names. The reads share db.QySelect and finish it before the next query
 * opens it.
 */
#include "purchase.h"

#include "core/database.h"
#include "core/money.h"
#include "core/text.h"

#include <QVariant>

namespace mvpda {

namespace {

QString num(Fixed value) {
    return value.toPlainText();
}

Fixed fixedOf(const QVariant& value) {
    return Fixed::fromDouble(value.toDouble());
}

} // namespace

PurchaseRow ComputePurchaseRow(const PurchaseEntry& entry) {
    PurchaseRow row;
    // A return negates the entry's quantity, which is then added to the quantity recorded before:
    // with prevCount 5, a return of 2 gives 3 and a receipt of 2 gives 7.
    row.buyCnt = (entry.isReturn ? -entry.count : entry.count) + entry.prevCount;
    // The amount is the buy price times the whole recorded quantity, not only the part received
    // now.
    row.buyAmt = entry.buy * row.buyCnt;
    row.tax = VatPart(row.buyAmt.toDouble());
    // The back flag follows the resulting quantity, not the entry: a return of 2 against 5
    // recorded leaves a positive quantity and so a false flag.
    row.backFg = BoolToFlag(row.buyCnt < Fixed());
    row.eventFg = BoolToFlag(entry.isEvent);
    row.newItemFg = BoolToFlag(entry.isNewItem);
    return row;
}

Fixed EntryAmount(Fixed buy, Fixed count, bool isReturn) {
    // Dividing the raw value by Scale drops the fraction toward zero: buy 1234.5 times count 3
    // gives 3703.5, kept as 3703.
    const std::int64_t whole = (buy * count).raw() / Fixed::Scale;
    const std::int64_t amount = whole < 0 ? -whole : whole;
    // The sign comes from isReturn alone, so a receipt always shows a non-negative amount and a
    // return a non-positive one.
    return Fixed::fromWhole(isReturn ? -amount : amount);
}

QString FormatAmount(Fixed value) {
    return FormatWhole(QStringLiteral("19"), value.toDouble(), 12);
}

QString FormatRate(Fixed value) {
    return FormatNum(QStringLiteral("19"), value.toDouble(), 12);
}

QString FormatMasterPrice(Fixed value) {
    return FormatWhole(QStringLiteral("8"), value.toDouble(), 8);
}

bool RecordPurchase(Database& db, const PurchaseKey& key, const PurchaseEntry& entry,
                    const PurchaseRow& row) {
    Transaction transaction(db);
    // Each step runs only when the one before succeeded, and commit is skipped after any failure.
    // buy_sum_amt gets the same amount as buy_amt, and tax_fg is always '1'.
    return transaction.exec(QStringLiteral("delete from tt_buy where buy_dt = ? and com_cd = ? "
                                           "and item_cd = ?"),
                            {key.buyDt, key.comCd, key.itemCd}) &&
           transaction.exec(
               QStringLiteral("insert into tt_buy (buy_dt, com_cd, item_cd, event_fg, back_fg, "
                              "buy_pp, sale_pp, buy_cnt, buy_amt, tax_amt, buy_sum_amt, cost_pp, "
                              "profit_rto, new_item_fg, tax_fg) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1')"),
               {key.buyDt, key.comCd, key.itemCd, row.eventFg, row.backFg, num(entry.buy),
                num(entry.sale), num(row.buyCnt), num(row.buyAmt), num(row.tax), num(row.buyAmt),
                num(entry.cost), num(entry.rate), row.newItemFg}) &&
           transaction.commit();
}

std::optional<PurchaseLookup> LookupPurchase(Database& db, const QString& buyDt,
                                             const QString& comCd, const QString& code) {
    PurchaseLookup found;
    found.itemCd = code;
    // The placeholder name and isNewItem's default of true remain when neither master table has
    // the code.
    found.itemNm = QStringLiteral("미등록 상품");
    QSqlQuery& q = db.QySelect;
    if (!db.OpenQuery(q,
                      QStringLiteral("select item_cd, item_nm, cost_pp, sale_pp, stock_wt, "
                                     "stock_cc, stock_fg, profit_rto from mm_items "
                                     "where item_cd = ?"),
                      {code}))
        return std::nullopt;
    // Only the first matching row is read. The stock comes from stock_cc at index 5.
    if (q.next()) {
        found.itemCd = q.value(0).toString();
        found.itemNm = q.value(1).toString();
        found.cost = fixedOf(q.value(2));
        found.masterSale = fixedOf(q.value(3));
        found.stock = fixedOf(q.value(5));
        found.rate = fixedOf(q.value(7));
        found.isNewItem = false;
    }
    // Finishing releases the shared query before it is opened again for the next table.
    q.finish();

    // An item named on this terminal and not yet sent to the PC wins over the master.
    if (!db.OpenQuery(q,
                      QStringLiteral("select item_cd, item_nm, cost_pp, sale_pp, profit_rto "
                                     "from mm_new_items where item_cd = ?"),
                      {code}))
        return std::nullopt;
    // mm_new_items has no stock column, so the master's stock stays. isNewItem is not touched
    // here, so an item found only in mm_new_items still counts as new.
    if (q.next()) {
        found.itemCd = q.value(0).toString();
        found.itemNm = q.value(1).toString();
        found.cost = fixedOf(q.value(2));
        found.masterSale = fixedOf(q.value(3));
        found.rate = fixedOf(q.value(4));
    }
    q.finish();
    // Buy and sale start at the master's prices and are overwritten below when a row is already
    // recorded.
    found.buy = found.cost;
    found.sale = found.masterSale;

    // The tt_buy read is keyed by the code the masters returned, which is the scanned code when
    // neither had it.
    if (!db.OpenQuery(q,
                      QStringLiteral("select buy_pp, sale_pp, buy_cnt, buy_amt, event_fg, "
                                     "profit_rto from tt_buy where buy_dt = ? and com_cd = ? "
                                     "and item_cd = ?"),
                      {buyDt, comCd, found.itemCd}))
        return std::nullopt;
    if (q.next()) {
        found.buy = fixedOf(q.value(0));
        found.sale = fixedOf(q.value(1));
        found.count = fixedOf(q.value(2));
        found.amount = fixedOf(q.value(3));
        found.isEvent = FlagToBool(q.value(4).toString());
        found.rate = fixedOf(q.value(5));
        // The recorded quantity becomes prevCount. ComputePurchaseRow adds it to the next entry,
        // so a save rewrites the row with the running total.
        found.prevCount = found.count;
    }
    q.finish();
    return found;
}

std::optional<DayTotals> ReadDayTotals(Database& db, const QString& buyDt, const QString& comCd) {
    if (!db.OpenQuery(db.QySelect,
                      QStringLiteral("select count(buy_amt) as cnt_, sum(buy_amt) as sum_ "
                                     "from tt_buy where buy_dt = ? and com_cd = ?"),
                      {buyDt, comCd}))
        return std::nullopt;
    DayTotals totals;
    // An aggregate gives one row even when nothing matches. The sum is read only for a nonzero
    // count, because it is null otherwise; amount then stays 0.
    if (db.QySelect.next()) {
        totals.count = db.QySelect.value(0).toLongLong();
        if (totals.count != 0)
            totals.amount = fixedOf(db.QySelect.value(1));
    }
    db.QySelect.finish();
    return totals;
}

QString DayTotalsText(const DayTotals& totals) {
    return QStringLiteral("금액:") + NumToStr(totals.amount) + QStringLiteral("  건수:") +
           NumToStr(Fixed::fromWhole(totals.count));
}

bool RecordNewItem(Database& db, const QString& itemCd, const QString& itemNm, const QString& comCd,
                   const PurchaseEntry& entry) {
    Transaction transaction(db);
    // Only the mm_new_items replacement is inside the transaction. The mm_items write below runs
    // outside it, so a failure there keeps the new-items row.
    const bool replaced =
        transaction.exec(QStringLiteral("delete from mm_new_items where item_cd = ?"), {itemCd}) &&
        transaction.exec(
            QStringLiteral("insert into mm_new_items (item_cd, item_nm, com_cd, "
                           "cost_pp, sale_pp, profit_rto) values (?, ?, ?, ?, ?, ?)"),
            {itemCd, itemNm, comCd, num(entry.buy), num(entry.sale), num(entry.rate)}) &&
        transaction.commit();
    if (!replaced)
        return false;

    // Whether mm_items already has the code decides between an update and an insert.
    if (!db.OpenQuery(db.QySelect, QStringLiteral("select item_cd from mm_items where item_cd = ?"),
                      {itemCd}))
        return false;
    const bool known = db.QySelect.next();
    db.QySelect.finish();
    if (known)
        return db.ExecSql(db.QyInsert,
                          QStringLiteral("update mm_items set item_nm = ?, cost_pp = ?, "
                                         "sale_pp = ? where item_cd = ?"),
                          {itemNm, num(entry.buy), num(entry.sale), itemCd});
    return db.ExecSql(db.QyInsert,
                      QStringLiteral("insert into mm_items (item_cd, item_nm, cost_pp, sale_pp, "
                                     "profit_rto) values (?, ?, ?, ?, ?)"),
                      {itemCd, itemNm, num(entry.buy), num(entry.sale), num(entry.rate)});
}

} // namespace mvpda
