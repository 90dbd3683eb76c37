#include "statements.h"

namespace mvpda::server::sql {

using namespace Qt::StringLiterals;

QString CreateTable(const TableSpec& spec) {
    QStringList definitions;
    for (const QString& column : spec.columns) {
        QString definition = column + u' ' + ColumnType(column);
        if (spec.key.contains(column))
            definition += u" not null"_s;
        definitions << definition;
    }
    if (!spec.key.isEmpty())
        definitions << u"primary key (%1)"_s.arg(Columns(spec.key));
    return u"create table if not exists %1 (%2)"_s.arg(spec.name, Columns(definitions));
}

QString CreateLookupIndex(const TableSpec& spec) {
    if (spec.lookup.isEmpty())
        return {};
    return u"create index if not exists ix_%1_%2 on %1 (%3)"_s.arg(
        spec.name, spec.lookup.join(u'_'), Columns(spec.lookup));
}

QString Upsert(const QString& table, const QStringList& columns, const QStringList& key) {
    QStringList updates;
    for (const QString& column : columns)
        if (!key.contains(column))
            updates << u"%1 = excluded.%1"_s.arg(column);
    return Insert(table, columns) +
           u" on conflict (%1) do update set %2"_s.arg(Columns(key), Columns(updates));
}

} // namespace mvpda::server::sql
