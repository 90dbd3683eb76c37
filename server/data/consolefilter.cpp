#include "consolefilter.h"

#include "core/database.h"
#include "fieldtext.h"
#include "tables.h"
#include "uploadkinds.h"
#include "uploadlog.h"

#include <QSqlRecord>

namespace mvpda::server {

using namespace Qt::StringLiterals;

QString ConsoleCondition(const ConsoleFilter& filter, const QString& alias,
                         const QString& dateColumn, QVariantList& values) {
    QString where;
    if (dateColumn.isEmpty()) {
        // Compared as the stored text, so that the index on the time received serves.
        where = u"where %1.%2 >= ? and %1.%2 < ?"_s.arg(alias, ReceivedAtColumn);
        values << filter.from.toString(u"yyyy-MM-dd 00:00:00"_s)
               << filter.to.addDays(1).toString(u"yyyy-MM-dd 00:00:00"_s);
    } else {
        where = u"where %1.%2 >= ? and %1.%2 <= ?"_s.arg(alias, dateColumn);
        values << filter.from.toString(u"yyyy-MM-dd"_s) << filter.to.toString(u"yyyy-MM-dd"_s);
    }
    if (!filter.terminal.isEmpty()) {
        where += u" and %1.%2 = cast(? as text)"_s.arg(alias, TerminalKeyColumn);
        values << filter.terminal;
    }
    if (filter.store) {
        // Not through the key's index, which leads with the store: on a store's own database
        // it holds every row, and the days' condition reads fewer of them.
        where += u" and coalesce(%1.%2, '') = cast(? as text)"_s.arg(alias, StoreKeyColumn);
        values << NotNull(*filter.store);
    }
    return where;
}

std::optional<QStringList> ConsoleStores(Database& db) {
    const std::optional<QList<QSqlRecord>> records = db.SelectRecords(
        u"select distinct %1 from %2 order by %1"_s.arg(StoreKeyColumn, UploadLogTable().name));
    if (!records)
        return std::nullopt;
    QStringList stores;
    for (const QSqlRecord& record : *records)
        stores << FieldText(record.value(0));
    return stores;
}

std::optional<QList<ConsoleVendor>> ConsoleVendors(Database& db, int limit) {
    const std::optional<QList<QSqlRecord>> records = db.SelectRecords(
        u"select com_cd, max(com_nm) as com_nm from mm_com where com_cd is not null "
        u"group by com_cd order by 2, 1 limit ?"_s,
        {limit});
    if (!records)
        return std::nullopt;
    QList<ConsoleVendor> vendors;
    for (const QSqlRecord& record : *records)
        vendors << ConsoleVendor{FieldText(record.value(0)), FieldText(record.value(1))};
    return vendors;
}

} // namespace mvpda::server
