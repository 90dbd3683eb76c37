#pragma once

#include <QString>
#include <QStringList>

namespace mvpda::catalogue {
struct Column;
struct Table;
} // namespace mvpda::catalogue

// Statement texts built from the program's own table and column names; every value a statement
// needs is a "?" placeholder bound when it runs.
namespace mvpda::sql {

QString Placeholders(qsizetype count);
QString Columns(const QStringList& columns);

QString Select(const QStringList& columns, const QString& table);
// select <columns> from <table> where <key> = ?
QString SelectWhere(const QStringList& columns, const QString& table, const QString& key);
QString Count(const QString& table);
QString Insert(const QString& table, const QStringList& columns);
QString DeleteAll(const QString& table);
// delete from <table> where <key> = ?
QString DeleteWhere(const QString& table, const QString& key);

// The terminal's create statement of the table, without the columns added later; named `name`
// instead of the table's own name when one is given.
QString CreateTable(const catalogue::Table& table, const QString& name = {});
// The terminal's index on the key of a table that has no primary key; empty when it has none.
QString CreateKeyIndex(const catalogue::Table& table);
QString AddColumn(const QString& table, const catalogue::Column& column);

} // namespace mvpda::sql
