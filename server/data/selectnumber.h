#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// The first value of the first row a read gives, as a whole number (a count, a maximum); no
// value when the read failed or gave no row.
std::optional<qint64> SelectNumber(Database& db, const QString& statement,
                                   const QVariantList& values = {});

} // namespace mvpda::server
