#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace mvpda {

enum class Engine { Sqlite, Postgres };

// Where a database is: an SQLite file, or a database on a PostgreSQL server. A PostgreSQL
// password never travels in the location; libpq reads it from PGPASSWORD or ~/.pgpass.
struct DatabaseLocation {
    Engine engine = Engine::Sqlite;
    QString file; // SQLite
    QString host; // PostgreSQL
    int port = 5432;
    QString user;
    QString name;
    QStringList options; // libpq connection parameters, "key=value"

    static DatabaseLocation SqliteFile(const QString& file) {
        DatabaseLocation location;
        location.file = file;
        return location;
    }
    // A file name, or "postgresql://USER@HOST:PORT/DB?key=value&…" (also "postgres://"). No value,
    // and the reason in `error`, for a URL that cannot be read, carries a password or an option
    // that is not a plain libpq parameter.
    static std::optional<DatabaseLocation> Parse(const QString& text, QString& error);
    static bool IsUrl(const QString& text);

    // The file, or the URL without anything secret, for logs and pages.
    QString describe() const;
    // The libpq parameters the Qt driver takes as connect options.
    QString connectOptions() const;
};

} // namespace mvpda
