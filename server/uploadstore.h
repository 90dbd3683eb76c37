#pragma once

#include "uploadkinds.h"

#include <QDateTime>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// Stores the rows of one upload in one transaction; a row whose key is stored already replaces
// it. False, with nothing stored, when a statement fails.
bool StoreUpload(Database& db, const catalogue::Upload& kind, const QList<QStringList>& rows,
                 const QDateTime& receivedAt);

} // namespace mvpda::server
