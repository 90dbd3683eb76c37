/*
 * Builds SQL statement text from table and column names. Column lists are joined with ", " and
 * every value is a "?" placeholder, so Select, SelectWhere and Insert all build on Columns and
 * Placeholders. CreateTable and CreateKeyIndex take their shape from a catalogue table definition.
 */
#include "statements.h"

#include "catalogue.h"

namespace mvpda::sql {

using namespace Qt::StringLiterals;

// One "?" per value, joined by ", ": a count of 3 gives "?, ?, ?". A count of zero or less gives
// an empty string, because the loop never runs.
QString Placeholders(qsizetype count) {
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << u"?"_s;
    return marks.join(u", "_s);
}

QString Columns(const QStringList& columns) {
    return columns.join(u", "_s);
}

QString Select(const QStringList& columns, const QString& table) {
    return u"select %1 from %2"_s.arg(Columns(columns), table);
}

// For example, (["a", "b"], "t", "k") gives "select a, b from t where k = ?"; one value is bound
// for the key.
QString SelectWhere(const QStringList& columns, const QString& table, const QString& key) {
    return Select(columns, table) + u" where %1 = ?"_s.arg(key);
}

QString Count(const QString& table) {
    return u"select count(*) from "_s + table;
}

// The placeholder count follows columns.size(), so each row must bind exactly that many values:
// ("t", ["a", "b"]) gives "insert into t (a, b) values (?, ?)".
QString Insert(const QString& table, const QStringList& columns) {
    return u"insert into %1 (%2) values (%3)"_s.arg(table, Columns(columns),
                                                    Placeholders(columns.size()));
}

QString DeleteAll(const QString& table) {
    return u"delete from "_s + table;
}

QString DeleteWhere(const QString& table, const QString& key) {
    return u"delete from %1 where %2 = ?"_s.arg(table, key);
}

namespace {

// A column named "id" of type "integer" that is not null gives "id integer not null".
QString declaration(const catalogue::Column& column) {
    return column.name + u' ' + column.type + (column.notNull ? u" not null"_s : QString());
}

} // namespace

QString CreateTable(const catalogue::Table& table, const QString& name) {
    QStringList definitions;
    for (const catalogue::Column& column : table.columns)
        definitions << declaration(column);
    // The constraint is always named from table.name, even when the table is created under another
    // name.
    if (table.keyUse == catalogue::KeyUse::Primary)
        definitions << u"constraint pk_%1 primary key (%2)"_s.arg(table.name, Columns(table.key));
    return u"create table %1 (%2)"_s.arg(name.isEmpty() ? table.name : name, Columns(definitions));
}

QString CreateKeyIndex(const catalogue::Table& table) {
    using catalogue::KeyUse;
    // A primary key is already enforced by its constraint, so only a key declared for another use
    // gets an index.
    if (table.key.isEmpty() || table.keyUse == KeyUse::Primary || table.keyUse == KeyUse::None)
        return {};
    // A one-column key names the index after that column, so table "t" keyed on ["code"] gets
    // "ix_t_code". A longer key gets "ix_t_key". Because of "if not exists", running the statement
    // again does not fail.
    const QString suffix = table.key.size() == 1 ? table.key.first() : u"key"_s;
    return u"create index if not exists ix_%1_%2 on %1 (%3)"_s.arg(table.name, suffix,
                                                                   Columns(table.key));
}

// Only the column's name and type go into this statement.
QString AddColumn(const QString& table, const catalogue::Column& column) {
    return u"alter table %1 add %2 %3"_s.arg(table, column.name, column.type);
}

} // namespace mvpda::sql
