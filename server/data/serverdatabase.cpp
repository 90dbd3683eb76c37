/*
 * Names a store's server schemas and points a connection at them; with the store's own masters on
 * PostgreSQL, its search path lists the master schema before the shared one, so unqualified names
 * find those masters first.
 */
#include "serverdatabase.h"

#include "core/database.h"
#include "statements.h"

#include <QRegularExpression>

namespace mvpda::server {

using namespace Qt::StringLiterals;

QString ServerDatabase::masterSchema() const {
    // Example: store "Ab12" with storeMasters on PostgreSQL gives store_ab12; on SQLite, or with
    // no store, the masters stay unqualified.
    if (!storeMasters || location.engine != Engine::Postgres || store.isEmpty())
        return {};
    return u"store_"_s + store.toLower();
}

QString ServerDatabase::SharedSchema() {
    return u"public"_s;
}

ServerDatabase SqliteServer(const QString& file) {
    ServerDatabase database;
    database.location = DatabaseLocation::SqliteFile(file);
    return database;
}

bool IsStoreCode(const QString& text) {
    // Anchored: "ab-1" or seventeen characters fail instead of matching a part.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u"[A-Za-z0-9]{1,16}"_s));
    return pattern.match(text).hasMatch();
}

void OpenServerDatabase(Database& db, const ServerDatabase& target, const QString& sqliteOptions) {
    DatabaseLocation location = target.location;
    // Part of the connection itself, so that a connection opened again finds the same tables.
    if (const QString schema = target.masterSchema(); !schema.isEmpty())
        location.options << u"options=-csearch_path=%1,%2"_s.arg(schema,
                                                                 ServerDatabase::SharedSchema());
    db.setLocation(location, sqliteOptions);
    db.setLogsReasons(true);
    db.setOpenStatements(sql::Dialect(location.engine).connectionSetup());
}

} // namespace mvpda::server
