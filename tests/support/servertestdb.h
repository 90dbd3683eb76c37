#pragma once

#include "server/data/serverdatabase.h"
#include "support/pgtestdb.h"

#include <QTemporaryDir>

#include <memory>

// The PC server's database of a test: an SQLite file in a temporary folder, or on the runs on
// PostgreSQL (PostgresTestsWanted()) a fresh database of that server. Removed with the object.
class ServerTestDatabase {
public:
    ServerTestDatabase();

    // False, with the reason in error(), when the PostgreSQL database could not be made.
    bool isValid() const { return !pg_ || pg_->isValid(); }
    QString error() const { return pg_ ? pg_->error() : QString(); }
    bool isPostgres() const { return pg_ != nullptr; }

    mvpda::DatabaseLocation location() const;
    // The database as the server of `store` works on it.
    mvpda::server::ServerDatabase target(const QString& store = {}) const;
    // The SQLite file; empty on PostgreSQL.
    QString file() const;

private:
    QTemporaryDir dir_;
    std::unique_ptr<PostgresTestDatabase> pg_;
};
