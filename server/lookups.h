#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// The fields of the row whose key column holds `key`; no value when there is no such row or the
// read failed.
std::optional<QStringList> FindRow(Database& db, const QString& table, const QStringList& fields,
                                   const QString& keyColumn, const QString& key);

} // namespace mvpda::server
