#pragma once

#include "uploadkinds.h"

#include <QDateTime>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// The columns of the temporary table in which a connection keeps the rows of an upload: the
// terminal, then every field a row frame can carry.
QStringList UploadStageColumns(const catalogue::Upload& kind);

// Stores the rows kept in the connection's temporary table "stage_upload" in one transaction; a
// row whose terminal and key are stored already replaces that row. False, with nothing stored,
// when it fails. New items also go into the item master, and the upload into the upload log
// (`terminal` for an upload without rows), in the same transaction.
bool StoreStagedUpload(Database& db, const catalogue::Upload& kind, const QDateTime& receivedAt,
                       const QString& terminal);

} // namespace mvpda::server
