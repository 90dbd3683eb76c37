#include "labelrequests.h"

#include "core/database.h"
#include "fieldtext.h"
#include "statements.h"
#include "uploadkinds.h"

#include <QSqlError>
#include <QTimeZone>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// The distinct codes a store requested, oldest request first; the store is bound.
QString requestedCodes(const Database& db) {
    return u"with requested as (select trim(item_cd) as code, min(%1) as first "
           u"from up_tt_barprint where %2 = ? and trim(coalesce(item_cd, '')) <> '' "
           u"group by trim(item_cd)) "_s.arg(sql::Dialect::Of(db).rowOrder(), StoreKeyColumn);
}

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
    const std::optional<QTime> start = timeOfDay(fromTime, QTime(0, 0));
    const std::optional<QTime> end = timeOfDay(toTime, QTime(23, 59, 59, 999));
    bool isNumber = false;
    const double price = salePrice.toDouble(&isNumber);
    if (!from.isValid() || !to.isValid() || !start || !end || !isNumber || !(price > 0))
        return std::nullopt;
    const QDateTime begins(from, *start, now.timeZone());
    const QDateTime ends(to, *end, now.timeZone());
    if (now < begins || now > ends)
        return std::nullopt;
    return LabelPromotion{price, from, to};
}

std::optional<qint64> CountLabelRequests(Database& db, const QString& store) {
    const auto rows = db.SelectRecords(requestedCodes(db) + u"select count(*) from requested"_s,
                                       {NotNull(store)});
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return rows->first().value(0).toLongLong();
}

bool ReadShelfLabels(Database& db, const QString& store, const QDateTime& now,
                     const std::function<bool(const ShelfLabel&)>& take) {
    const QString select =
        requestedCodes(db) +
        u"select r.code, i.item_cd, i.item_nm, i.unit_cd, i.volume, i.sale_pp, p.ev_f_date, "
        u"p.ev_f_time, p.ev_t_date, p.ev_t_time, p.ev_sale_pp from requested r "
        u"left join mm_items i on i.item_cd = r.code left join mm_bar p on p.item_cd = r.code "
        u"order by r.first"_s;
    if (!db.OpenQuery(db.QySelect, select, {NotNull(store)}))
        return false;
    QSqlQuery& query = db.QySelect;
    bool complete = true;
    while (query.next()) {
        ShelfLabel label;
        label.code = query.value(0).toString();
        label.known = !query.value(1).isNull();
        label.name = query.value(2).toString().trimmed();
        label.unit = query.value(3).toString().trimmed();
        label.volume = query.value(4).toString().trimmed();
        bool isNumber = false;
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
    if (query.lastError().isValid())
        complete = false;
    query.finish();
    return complete;
}

} // namespace mvpda::server
