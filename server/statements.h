#pragma once

#include "tables.h"

// Statement texts built from the program's own table and column names; every value a statement
// needs is a "?" placeholder bound when it runs.
namespace mvpda::server::sql {

QString CreateTable(const TableSpec& spec);
// No text when the table needs no extra index.
QString CreateLookupIndex(const TableSpec& spec);
QString CountRows(const QString& table);
// select <columns> from <table> where <keyColumn> = ?
QString SelectWhere(const QString& table, const QStringList& columns, const QString& keyColumn);
QString Insert(const QString& table, const QStringList& columns);
// An insert that replaces the columns of a row whose key is already stored.
QString Upsert(const QString& table, const QStringList& columns, const QStringList& key);

} // namespace mvpda::server::sql
