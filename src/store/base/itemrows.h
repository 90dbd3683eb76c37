#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace mvpda {

class Database;

// The store's work tables that hold one row per item code (promotions, label print requests):
// listed with the item names of the master, narrowed by a piece of the code or of the name (none
// when the text is empty).

// item_cd, the master's item_nm (empty when the item is not in the master) and the table's
// `columns`, in the order of the names; no value when the query failed.
std::optional<QList<QSqlRecord>> SearchItemRows(Database& db, const QString& table,
                                                const QStringList& columns, const QString& text);
// The number of rows the same search lists; no value when the query failed.
std::optional<qint64> CountItemRows(Database& db, const QString& table, const QString& text);
// Replaces the item's row (the first value is its code) in one transaction: when the insert is
// refused the row recorded before stays.
bool ReplaceItemRow(Database& db, const QString& table, const QStringList& columns,
                    const QVariantList& values);
bool DeleteItemRow(Database& db, const QString& table, const QString& itemCd);
bool DeleteAllItemRows(Database& db, const QString& table);

} // namespace mvpda
