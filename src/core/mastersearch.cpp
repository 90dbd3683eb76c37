/*
 * Builds the listing and counting queries for a master search. Both share one where clause and its
 * bound patterns, which are empty together, so the number of placeholders always matches the bound
 * values.
 */
#include "mastersearch.h"

#include "database.h"

namespace mvpda {

namespace {

using namespace Qt::StringLiterals;

QString condition(const MasterSearch& search, const QString& text) {
    if (text.isEmpty())
        return {};
    // The column and table names go into the SQL as they stand; only the search text is bound.
    return u" where %1 like ? or %2 like ?"_s.arg(search.code, search.name);
}

QVariantList patterns(const QString& text) {
    if (text.isEmpty())
        return {};
    const QString pattern = u'%' + text + u'%';
    return {pattern, pattern};
}

} // namespace

std::optional<QList<QSqlRecord>> MasterSearch::find(Database& db, const QString& text) const {
    return db.SelectRecords(u"select %1, %2 from %3"_s.arg(code, listedName, table) +
                                condition(*this, text) + u" order by "_s + listedName,
                            patterns(text));
}

qint64 MasterSearch::count(Database& db, const QString& text) const {
    const auto records = db.SelectRecords(
        u"select count(*) from "_s + table + condition(*this, text), patterns(text));
    return records && !records->isEmpty() ? records->first().value(0).toLongLong() : 0;
}

} // namespace mvpda
