/*
 * Turns the barcode print requests that stores upload into shelf labels, printed in batches.
 * NextLabelBatch takes a range of request numbers, from the store's last printed mark (or 0 with
 * all) up to its newest request. CountLabelRequests and ReadShelfLabels read the distinct item
 * codes in that range, joined with the item master and the promotions table. MarkLabelsPrinted
 * then stores the batch's upper bound in label_prints, so that the next batch starts after it.
 * Because the upper bound is fixed when the batch is taken, requests that arrive meanwhile wait
 * for the next sheet.
 */
#include "labelrequests.h"

#include "core/database.h"
#include "fieldtext.h"
#include "selectnumber.h"
#include "statements.h"
#include "uploadkinds.h"

#include <QSqlError>
#include <QTimeZone>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

const QString PrintsTable = u"label_prints"_s;
const QString PrintedColumn = u"printed_seq"_s;
const QString PrintedAtColumn = u"printed_at"_s;

// The distinct codes of a store's batch of requests, oldest request first; the store and the
// batch's bounds are bound (requestedValues()). A request stored before the server numbered its
// rows belongs to every batch.
QString requestedCodes(const Database& db) {
    // Codes are trimmed before grouping, so " A1" and "A1" count as one code. The minimum row
    // order of each code gives the position of its first request, which sets the order of the
    // labels.
    return u"with requested as (select trim(item_cd) as code, min(%1) as first "
           u"from up_tt_barprint where %2 = ? and trim(coalesce(item_cd, '')) <> '' "
           u"and (%3 is null or (%3 > ? and %3 <= ?)) group by trim(item_cd)) "_s.arg(
               sql::Dialect::Of(db).rowOrder(), StoreKeyColumn, UploadSeqColumn);
}

QVariantList requestedValues(const QString& store, const LabelBatch& batch) {
    return {NotNull(store), batch.after, batch.through};
}

// Blank text gives `ifEmpty`. Otherwise the trimmed text must read as hh:mm:ss or hh:mm, and text
// that reads as neither gives no value.
std::optional<QTime> timeOfDay(const QString& text, const QTime& ifEmpty) {
    if (text.trimmed().isEmpty())
        return ifEmpty;
    for (const QString& format : {u"hh:mm:ss"_s, u"hh:mm"_s})
        if (const QTime time = QTime::fromString(text.trimmed(), format); time.isValid())
            return time;
    return std::nullopt;
}

} // namespace

std::optional<LabelPromotion> CurrentPromotion(const QString& fromDate, const QString& fromTime,
                                               const QString& toDate, const QString& toTime,
                                               const QVariant& salePrice, const QDateTime& now) {
    const QDate from = QDate::fromString(fromDate.trimmed(), u"yyyy-MM-dd"_s);
    const QDate to = QDate::fromString(toDate.trimmed(), u"yyyy-MM-dd"_s);
    // An empty start time means 00:00 and an empty end time means 23:59:59.999, so a promotion
    // with no times covers its first and last days in full.
    const std::optional<QTime> start = timeOfDay(fromTime, QTime(0, 0));
    const std::optional<QTime> end = timeOfDay(toTime, QTime(23, 59, 59, 999));
    bool isNumber = false;
    // A price that is not a number, or is zero, negative or NaN, fails the price > 0 test and
    // leaves no promotion.
    const double price = salePrice.toDouble(&isNumber);
    if (!from.isValid() || !to.isValid() || !start || !end || !isNumber || !(price > 0))
        return std::nullopt;
    // Both ends are taken in now's time zone, and both are inclusive: a moment equal to the end
    // still counts.
    const QDateTime begins(from, *start, now.timeZone());
    const QDateTime ends(to, *end, now.timeZone());
    if (now < begins || now > ends)
        return std::nullopt;
    return LabelPromotion{price, from, to};
}

TableSpec LabelPrintsTable() {
    return {PrintsTable, {StoreKeyColumn, PrintedColumn, PrintedAtColumn}, {StoreKeyColumn}, {}};
}

std::optional<LabelBatch> NextLabelBatch(Database& db, const QString& store, bool all) {
    // With `all` the batch starts at 0 and takes every numbered request. Otherwise it starts after
    // the store's last printed mark, which is 0 for a store that was never marked.
    const std::optional<qint64> printed =
        all ? std::optional<qint64>(0)
            : SelectNumber(db,
                           u"select coalesce(max(%1), 0) from %2 where %3 = ?"_s.arg(
                               PrintedColumn, PrintsTable, StoreKeyColumn),
                           {NotNull(store)});
    const std::optional<qint64> newest =
        SelectNumber(db,
                     u"select coalesce(max(%1), 0) from up_tt_barprint where %2 = ?"_s.arg(
                         UploadSeqColumn, StoreKeyColumn),
                     {NotNull(store)});
    // If either read fails there is no batch. A store with no requests gets newest 0, so its batch
    // from 0 to 0 holds only the unnumbered requests.
    if (!printed || !newest)
        return std::nullopt;
    return LabelBatch{*printed, *newest};
}

bool MarkLabelsPrinted(Database& db, const QString& store, const LabelBatch& batch,
                       const QDateTime& at) {
    // An upsert keyed by store in which printed_seq only grows: marking a batch through 40 after
    // one through 55 keeps 55, while printed_at always takes the new time.
    return db.ExecSql(
        db.QyInsert,
        u"insert into %1 (%2, %3, %4) values (?, ?, ?) on conflict (%2) do update set %3 = "
        u"case when excluded.%3 > %1.%3 then excluded.%3 else %1.%3 end, %4 = excluded.%4"_s.arg(
            PrintsTable, StoreKeyColumn, PrintedColumn, PrintedAtColumn),
        {NotNull(store), batch.through, at.toString(u"yyyy-MM-dd hh:mm:ss"_s)});
}

std::optional<qint64> CountLabelRequests(Database& db, const QString& store,
                                         const LabelBatch& batch) {
    return SelectNumber(db, requestedCodes(db) + u"select count(*) from requested"_s,
                        requestedValues(store, batch));
}

bool ReadShelfLabels(Database& db, const QString& store, const LabelBatch& batch,
                     const QDateTime& now, const std::function<bool(const ShelfLabel&)>& take) {
    // Left joins keep a code that mm_items or mm_bar lacks; for such a code those columns come
    // back null.
    const QString select =
        requestedCodes(db) +
        u"select r.code, i.item_cd, i.item_nm, i.unit_cd, i.volume, i.sale_pp, p.ev_f_date, "
        u"p.ev_f_time, p.ev_t_date, p.ev_t_time, p.ev_sale_pp from requested r "
        u"left join mm_items i on i.item_cd = r.code left join mm_bar p on p.item_cd = r.code "
        u"order by r.first"_s;
    if (!db.OpenQuery(db.QySelect, select, requestedValues(store, batch)))
        return false;
    QSqlQuery& query = db.QySelect;
    bool complete = true;
    while (query.next()) {
        ShelfLabel label;
        label.code = query.value(0).toString();
        // `known` is judged by the joined item_cd, which is null only when mm_items has no row for
        // the code.
        label.known = !query.value(1).isNull();
        label.name = query.value(2).toString().trimmed();
        label.unit = query.value(3).toString().trimmed();
        label.volume = query.value(4).toString().trimmed();
        bool isNumber = false;
        // A sale price that is not a number, or is not above 0, leaves salePrice empty.
        if (const double price = query.value(5).toDouble(&isNumber); isNumber && price > 0)
            label.salePrice = price;
        label.promotion = CurrentPromotion(query.value(6).toString(), query.value(7).toString(),
                                           query.value(8).toString(), query.value(9).toString(),
                                           query.value(10), now);
        if (!take(label)) {
            complete = false;
            break;
        }
    }
    // An error during next() ends the loop the same way the last row would, so lastError is
    // checked to report an incomplete read.
    if (query.lastError().isValid())
        complete = false;
    query.finish();
    return complete;
}

} // namespace mvpda::server
