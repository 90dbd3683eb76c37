#include "lookups.h"

#include "core/database.h"
#include "fieldtext.h"
#include "statements.h"

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

std::optional<QStringList> firstRow(Database& db, const QString& select, const QVariantList& values,
                                    const QStringList& fields) {
    if (!db.OpenQuery(db.QySelect, select, values))
        return std::nullopt;
    std::optional<QStringList> row;
    if (db.QySelect.next())
        row = RowFields(db.QySelect, 0, int(fields.size()));
    db.QySelect.finish();
    return row;
}

} // namespace

std::optional<QStringList> FindRow(Database& db, const QString& table, const QStringList& fields,
                                   const QString& keyColumn, const QString& key) {
    return firstRow(db, sql::SelectWhere(fields, table, keyColumn), {key}, fields);
}

// Dates are stored "yyyy-MM-dd" and times "hh:mm:ss", so that their text orders as they do; an
// empty end time is the end of the day.
std::optional<QStringList> FindPromotion(Database& db, const QStringList& fields,
                                         const QString& itemCd, const QDateTime& now) {
    const QString today = now.date().toString(u"yyyy-MM-dd"_s);
    const QString select =
        sql::SelectWhere(fields, u"mm_bar"_s, u"item_cd"_s) +
        u" and (ev_t_date > ? or (ev_t_date = ? and (trim(coalesce(ev_t_time, '')) = '' or "
        u"ev_t_time >= ?)))"_s;
    return firstRow(db, select, {itemCd, today, today, now.time().toString(u"hh:mm:ss"_s)}, fields);
}

} // namespace mvpda::server
