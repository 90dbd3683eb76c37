/*
 * Builds SQL statement texts from a TableSpec's table and column names.
 */
#include "statements.h"

namespace mvpda::server::sql {

using namespace Qt::StringLiterals;

// Key columns get "not null" and together form the primary key; a spec with no key gets no primary
// key clause.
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
    // Lookup columns a and b on table t give the index ix_t_a_b. "if not exists" makes a rerun
    // harmless.
    return u"create index if not exists ix_%1_%2 on %1 (%3)"_s.arg(
        spec.name, spec.lookup.join(u'_'), Columns(spec.lookup));
}

// Key columns are left out of the update list because they identify the row; excluded.column is
// the value the insert proposed.
QString UpsertSelect(const QString& table, const QStringList& columns, const QStringList& key,
                     const QString& select) {
    QStringList updates;
    for (const QString& column : columns)
        if (!key.contains(column))
            updates << u"%1 = excluded.%1"_s.arg(column);
    // "where true" keeps the parser from reading "on conflict" as part of a join.
    return u"insert into %1 (%2) %3 where true on conflict (%4) do update set %5"_s.arg(
        table, Columns(columns), select, Columns(key), Columns(updates));
}

} // namespace mvpda::server::sql
