#pragma once

#include <QDateTime>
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

// The same for the promotions (mm_bar), of an item whose promotion has not ended at `now`: it
// runs or is still to come. An ended promotion is no answer; the terminal keeps what it holds.
std::optional<QStringList> FindPromotion(Database& db, const QStringList& fields,
                                         const QString& itemCd, const QDateTime& now);

} // namespace mvpda::server
