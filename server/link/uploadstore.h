#pragma once

#include "server/data/uploadkinds.h"

#include <QDateTime>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// The connection's temporary table in which the rows of an upload wait for its end: the terminal,
// then every field a row frame can carry; keyed as the stored rows are within a store, so that a
// row sent twice is kept once, the later one.
TableSpec UploadStageTable(const catalogue::Upload& kind);
QStringList UploadStageColumns(const catalogue::Upload& kind);

// Stores the rows kept in the stage table in one transaction, each carrying `store`; a row whose
// store, terminal and key are stored already replaces that row. False, with nothing stored, when
// it fails. New items also go into the item master, promotions into the promotions the server
// answers, and the upload into the upload log (`terminal` for an upload without rows), in the
// same transaction. Rows without the upload's trailing fields keep those stored.
bool StoreStagedUpload(Database& db, const catalogue::Upload& kind, const QDateTime& receivedAt,
                       const QString& terminal, const QString& store);

// Stores rows as one upload of `terminal` received at `receivedAt`, each row with the kind's row
// fields in order, through the stage table as a terminal's upload is: the demo's working day.
bool StoreUploadRows(Database& db, const catalogue::Upload& kind, const QList<QStringList>& rows,
                     const QDateTime& receivedAt, const QString& terminal, const QString& store);

} // namespace mvpda::server
