#pragma once

#include "server/base/serverlog.h"

#include <QString>

#include <optional>

namespace mvpda {
class Database;
}

namespace mvpda::server {

struct MigrationSummary {
    qint64 read = 0;  // rows read from the store's file
    qint64 added = 0; // rows the target did not hold yet
};

// Copies a store's SQLite database (`from`, opened read-only; a newer or older layout of ours
// is read as far as its columns go) into `to`, whose schema exists, in one transaction: masters
// and answers, every upload table and the upload log, the upload rows under `store` unless they
// carry a store already. Idempotent: a row the target holds (the same key, or for a table
// without one the same values) is not added again, so running it twice adds nothing. No value,
// with the reason in `error` and nothing copied, when it fails.
std::optional<MigrationSummary> MigrateDatabase(const QString& from, Database& to,
                                                const QString& store, const ServerLog& log,
                                                QString& error);

} // namespace mvpda::server
