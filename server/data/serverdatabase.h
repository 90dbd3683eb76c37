#pragma once

#include "core/databaselocation.h"

#include <QString>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// The database a PC server works on, and the store whose server it is. Several stores' servers
// may share one PostgreSQL database: their uploads are told apart by the store, and the masters
// are shared by all of them or each store's own.
struct ServerDatabase {
    DatabaseLocation location;
    QString store;             // carried by every stored upload row; empty for a single store
    bool storeMasters = false; // PostgreSQL: this store's own masters, in a schema of their own

    // The schema of the store's own masters; empty when the masters are shared.
    QString masterSchema() const;
    // The schema of what all stores share while the masters are the store's own.
    static QString SharedSchema();
};

// A single store's server on an SQLite file.
ServerDatabase SqliteServer(const QString& file);

// A store code: 1 to 16 letters or digits.
bool IsStoreCode(const QString& text);

// Points `db` at the server's database and sets its connection up; it opens on the first
// statement, and again after the database server dropped it. SQLite files open with
// `sqliteOptions`.
void OpenServerDatabase(Database& db, const ServerDatabase& target,
                        const QString& sqliteOptions = {});

} // namespace mvpda::server
