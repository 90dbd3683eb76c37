#pragma once

#include "core/databaselocation.h"
#include "link/base/statements.h"
#include "tables.h"

namespace mvpda {
class Database;
}

// Statement texts built from the program's own table and column names; every value a statement
// needs is a "?" placeholder bound when it runs. The terminal's statements serve the server too;
// these are those of the server's own tables, for SQLite and PostgreSQL alike. What differs
// between the two is decided here and nowhere else.
namespace mvpda::server::sql {

using mvpda::sql::Columns;
using mvpda::sql::Count;
using mvpda::sql::Select;
using mvpda::sql::SelectWhere;

// The few places where the engines' SQL differs.
class Dialect {
public:
    explicit Dialect(Engine engine) : engine_(engine) {}
    static Dialect Of(const Database& db);

    Engine engine() const { return engine_; }
    bool isPostgres() const { return engine_ == Engine::Postgres; }

    // The stored type of a column (numbers or text).
    QString columnType(const QString& column) const;
    // The column that numbers the rows in the order they were stored: SQLite's own rowid, a
    // generated column in PostgreSQL.
    QString rowOrder() const;
    // A value (a placeholder or a staged text column) as the column stores it. Text that is not
    // a number becomes NULL in a number column of PostgreSQL, which refuses it; SQLite keeps it.
    QString valueFor(const QString& column, const QString& expression) const;
    // An expression read as text, for results of different tables put together.
    QString asText(const QString& expression) const;
    // "limit <this> offset ?" skips rows without bounding the rest.
    QString noLimit() const;
    // A temporary table of the connection: its name in statements.
    QString temporary(const QString& table) const;

    // Statements that set a new connection up (SQLite's waiting and cache; none for PostgreSQL).
    QStringList connectionSetup() const;
    // The first statements of the transaction that creates the schema: PostgreSQL serializes
    // servers that start at once, and gets the number conversion valueFor() uses.
    QStringList schemaPreamble() const;

private:
    Engine engine_;
};

// `schema` qualifies the table's name; empty for the connection's default.
QString CreateTable(const TableSpec& spec, const Dialect& dialect, const QString& schema = {});
// A temporary table of the connection with the columns and key of `spec`.
QString CreateTemporaryTable(const TableSpec& spec, const Dialect& dialect);
// No text when the table needs no extra index.
QString CreateLookupIndex(const TableSpec& spec, const QString& schema = {});
// insert into <table> (<columns>) values (…), each value as its column stores it.
QString Insert(const QString& table, const QStringList& columns, const Dialect& dialect);
// Inserts the rows of `select` that meet `condition` (the values of `columns`, in order, each key
// once, taken in `order`); a row whose key is stored already has its other columns replaced, but
// for those of `keptWhenNull` whose new value is NULL. One statement, so that it holds when
// several connections store the same keys at once; rows taken in key order keep two of them from
// waiting for each other.
QString UpsertSelect(const QString& table, const QStringList& columns, const QStringList& key,
                     const QString& select, const QString& condition = QStringLiteral("true"),
                     const QString& order = {}, const QStringList& keptWhenNull = {});
// The same for `rows` rows of bound values, whose keys differ.
QString UpsertValues(const QString& table, const QStringList& columns, const QStringList& key,
                     const Dialect& dialect, qsizetype rows = 1);

} // namespace mvpda::server::sql
