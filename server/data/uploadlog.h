#pragma once

#include "tables.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mvpda {
class Transaction;
class Database;
} // namespace mvpda

namespace mvpda::server {

// One line per stored upload and terminal: how many rows of which kind (the kind's table) came
// in and when.
TableSpec UploadLogTable();

// Records the upload of `table` kept in the connection's stage table inside the transaction that
// stores it: a line per terminal its rows carry, or one line for `terminal` with no rows when it
// holds none; each for `store`.
bool RecordStagedUpload(Transaction& transaction, const QString& table, const QString& receivedAt,
                        const QString& terminal, const QString& store);

// The uploads of one kind from one terminal since a moment.
struct UploadTally {
    QString table;
    QString terminal;
    qint64 uploads = 0;
    qint64 rows = 0;
    QString first; // received_at of the first and the last
    QString last;
};

// The store's tallies since `since` ("yyyy-MM-dd hh:mm:ss"), by kind and terminal, at most
// `limit`; no value when the log cannot be read.
std::optional<QList<UploadTally>> UploadTallies(Database& db, const QString& store,
                                                const QString& since, int limit);

// A row as it was stored: its kind's table, terminal, time and leading fields.
struct StoredRow {
    QString table;
    QString terminal;
    QString receivedAt;
    QStringList fields; // "name=value"
};

// The `limit` rows of the store stored last, across the kinds, newest first, with up to
// `fields` leading fields each; no value when a table cannot be read.
std::optional<QList<StoredRow>> NewestStoredRows(Database& db, const QString& store, int limit,
                                                 int fields);

} // namespace mvpda::server
