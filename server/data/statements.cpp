#include "statements.h"

#include "core/database.h"

namespace mvpda::server::sql {

using namespace Qt::StringLiterals;

namespace {

// PostgreSQL's conversion of staged or bound text into a number column: NULL for text that is
// no number instead of failing the whole statement.
const QString NumberFunction = u"mvpda_number"_s;
const QString PostgresRowOrder = u"row_no"_s;
// Any constant of the program's own: the lock the servers that create the schema take in turn.
constexpr int SchemaLockKey = 170717;

} // namespace

Dialect Dialect::Of(const Database& db) {
    return Dialect(db.engine());
}

QString Dialect::columnType(const QString& column) const {
    if (ColumnType(column) == u"double"_s)
        return isPostgres() ? u"double precision"_s : u"double"_s;
    if (ColumnType(column) == u"integer"_s)
        return isPostgres() ? u"bigint"_s : u"integer"_s;
    return u"text"_s;
}

QString Dialect::rowOrder() const {
    return isPostgres() ? PostgresRowOrder : u"rowid"_s;
}

QString Dialect::valueFor(const QString& column, const QString& expression) const {
    if (!isPostgres() || ColumnType(column) != u"double"_s)
        return expression;
    return u"%1(cast(%2 as text))"_s.arg(NumberFunction, expression);
}

QString Dialect::asText(const QString& expression) const {
    return isPostgres() ? u"cast(%1 as text)"_s.arg(expression) : expression;
}

QString Dialect::noLimit() const {
    return isPostgres() ? u"all"_s : u"-1"_s;
}

QString Dialect::temporary(const QString& table) const {
    return (isPostgres() ? u"pg_temp."_s : u"temp."_s) + table;
}

QStringList Dialect::connectionSetup() const {
    // "create table if not exists" and its kin tell of every table that exists already: the
    // server's log and its commands' output are not the place for that.
    if (isPostgres())
        return {u"set client_min_messages = warning"_s};
    // How long a statement waits for another connection's write; the pages a connection keeps
    // cached (the system's file cache serves the rest, so that many terminals downloading the
    // same master do not each hold a copy).
    return {u"pragma busy_timeout = 10000"_s, u"pragma cache_size = -256"_s};
}

QStringList Dialect::schemaPreamble() const {
    if (!isPostgres())
        return {};
    return {u"select pg_advisory_xact_lock(%1)"_s.arg(SchemaLockKey),
            u"create or replace function %1(value text) returns double precision "
            u"language sql immutable as $$ select case when value ~ "
            u"'^\\s*[-+]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][-+]?[0-9]+)?\\s*$' "
            u"then cast(value as double precision) end $$"_s.arg(NumberFunction)};
}

namespace {

QStringList definitions(const TableSpec& spec, const Dialect& dialect) {
    QStringList definitions;
    for (const QString& column : spec.columns) {
        QString definition = column + u' ' + dialect.columnType(column);
        if (spec.key.contains(column))
            definition += u" not null"_s;
        definitions << definition;
    }
    return definitions;
}

QString primaryKey(const TableSpec& spec) {
    return spec.key.isEmpty() ? QString() : u", primary key (%1)"_s.arg(Columns(spec.key));
}

} // namespace

QString CreateTable(const TableSpec& spec, const Dialect& dialect, const QString& schema) {
    QStringList columns = definitions(spec, dialect);
    if (dialect.isPostgres())
        // Unique, so that it is indexed: downloads read the table in pages of it.
        columns << dialect.rowOrder() + u" bigint generated always as identity unique"_s;
    const QString name = schema.isEmpty() ? spec.name : schema + u'.' + spec.name;
    return u"create table if not exists %1 (%2%3)"_s.arg(name, Columns(columns), primaryKey(spec));
}

QString CreateTemporaryTable(const TableSpec& spec, const Dialect& dialect) {
    return u"create temporary table %1 (%2%3)"_s.arg(spec.name, Columns(definitions(spec, dialect)),
                                                     primaryKey(spec));
}

QString CreateLookupIndex(const TableSpec& spec, const QString& schema) {
    if (spec.lookup.isEmpty())
        return {};
    const QString name = schema.isEmpty() ? spec.name : schema + u'.' + spec.name;
    return u"create index if not exists ix_%1_%2 on %3 (%4)"_s.arg(
        spec.name, spec.lookup.join(u'_'), name, Columns(spec.lookup));
}

QString Insert(const QString& table, const QStringList& columns, const Dialect& dialect) {
    QStringList values;
    for (const QString& column : columns)
        values << dialect.valueFor(column, u"?"_s);
    return u"insert into %1 (%2) values (%3)"_s.arg(table, Columns(columns), Columns(values));
}

namespace {

QString onConflict(const QString& table, const QStringList& columns, const QStringList& key,
                   const QStringList& keptWhenNull = {}) {
    QStringList updates;
    for (const QString& column : columns) {
        if (key.contains(column))
            continue;
        updates << (keptWhenNull.contains(column)
                        ? u"%1 = coalesce(excluded.%1, %2.%1)"_s.arg(column, table)
                        : u"%1 = excluded.%1"_s.arg(column));
    }
    if (updates.isEmpty())
        return u" on conflict (%1) do nothing"_s.arg(Columns(key));
    return u" on conflict (%1) do update set %2"_s.arg(Columns(key), Columns(updates));
}

} // namespace

QString UpsertSelect(const QString& table, const QStringList& columns, const QStringList& key,
                     const QString& select, const QString& condition, const QString& order,
                     const QStringList& keptWhenNull) {
    // The condition also keeps SQLite's parser from reading "on conflict" as part of a join.
    QString statement =
        u"insert into %1 (%2) %3 where %4"_s.arg(table, Columns(columns), select, condition);
    if (!order.isEmpty())
        statement += u" order by "_s + order;
    return statement + onConflict(table, columns, key, keptWhenNull);
}

QString UpsertValues(const QString& table, const QStringList& columns, const QStringList& key,
                     const Dialect& dialect, qsizetype rows) {
    QStringList values;
    for (const QString& column : columns)
        values << dialect.valueFor(column, u"?"_s);
    const QString row = u'(' + Columns(values) + u')';
    QStringList allRows;
    allRows.fill(row, rows);
    return u"insert into %1 (%2) values %3"_s.arg(table, Columns(columns), Columns(allRows)) +
           onConflict(table, columns, key);
}

} // namespace mvpda::server::sql
