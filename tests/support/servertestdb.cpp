/*
 * Uses a fresh PostgreSQL database when PostgresTestsWanted() says so, otherwise server.db in the
 * object's temporary folder.
 */
#include "servertestdb.h"

ServerTestDatabase::ServerTestDatabase() {
    if (PostgresTestsWanted())
        pg_ = std::make_unique<PostgresTestDatabase>();
}

mvpda::DatabaseLocation ServerTestDatabase::location() const {
    if (!pg_)
        return mvpda::DatabaseLocation::SqliteFile(file());
    QString error;
    // An unparsable URL gives a default location.
    return mvpda::DatabaseLocation::Parse(pg_->url(), error).value_or(mvpda::DatabaseLocation());
}

mvpda::server::ServerDatabase ServerTestDatabase::target(const QString& store) const {
    mvpda::server::ServerDatabase database;
    database.location = location();
    database.store = store;
    return database;
}

QString ServerTestDatabase::file() const {
    return pg_ ? QString() : dir_.filePath(QStringLiteral("server.db"));
}
