#pragma once

#include "link/base/statements.h"
#include "tables.h"

// Statement texts built from the program's own table and column names; every value a statement
// needs is a "?" placeholder bound when it runs. The terminal's statements serve the server too;
// these are those of the server's own tables.
namespace mvpda::server::sql {

using mvpda::sql::Columns;
using mvpda::sql::Count;
using mvpda::sql::Insert;
using mvpda::sql::Select;
using mvpda::sql::SelectWhere;

QString CreateTable(const TableSpec& spec);
// No text when the table needs no extra index.
QString CreateLookupIndex(const TableSpec& spec);
// Inserts the rows of `select` (the values of `columns`, in order); a row whose key is stored
// already has its other columns replaced.
QString UpsertSelect(const QString& table, const QStringList& columns, const QStringList& key,
                     const QString& select);

} // namespace mvpda::server::sql
