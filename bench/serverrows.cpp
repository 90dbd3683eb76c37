/*
 * ServerRows keeps one named Qt SQL connection for its lifetime: a read-only SQLite file, or a
 * PostgreSQL server, as DatabaseLocation chooses. The constructor records whether the open
 * succeeded and the driver's error text instead of failing. value, column and rowsPerTerminal each
 * look the connection up by Name and run one query on it, and the destructor removes the
 * connection.
 */
#include "serverrows.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace mvpda::bench {

using namespace Qt::StringLiterals;

ServerRows::ServerRows(const DatabaseLocation& location) {
    // The SQLite branch returns early; every other engine falls through to the PostgreSQL driver.
    if (location.engine == Engine::Sqlite) {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, Name);
        db.setDatabaseName(location.file);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        opened_ = db.open();
        // The error text is stored even when the open succeeds, so it is meaningful only when
        // opened_ is false.
        error_ = db.lastError().text();
        return;
    }
    // Host, port, user, database name and connect options all come from the location; no password
    // is set here.
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, Name);
    db.setHostName(location.host);
    db.setPort(location.port);
    db.setUserName(location.user);
    db.setDatabaseName(location.name);
    db.setConnectOptions(location.connectOptions());
    opened_ = db.open();
    error_ = db.lastError().text();
}

ServerRows::~ServerRows() {
    QSqlDatabase::removeDatabase(Name);
}

QString ServerRows::value(const QString& select) const {
    QSqlQuery query(QSqlDatabase::database(Name));
    // Returns the first column of the first row as text. A failed query and an empty result both
    // give an empty QString.
    return query.exec(select) && query.next() ? query.value(0).toString() : QString();
}

QStringList ServerRows::column(const QString& select) const {
    QSqlQuery query(QSqlDatabase::database(Name));
    QStringList values;
    // A failed query gives an empty list, just as a query with no rows does.
    if (query.exec(select))
        while (query.next())
            values << query.value(0).toString();
    return values;
}

std::optional<std::map<QString, std::map<QString, qint64>>>
ServerRows::rowsPerTerminal(const QString& table, bool byStore) const {
    QSqlQuery query(QSqlDatabase::database(Name));
    // Without byStore the store key is always '', so the counts are keyed by terminal under one
    // empty store. Terminal T1 with n1 rows in S1 and n2 in S2 gives
    // {"S1":{"T1":n1},"S2":{"T1":n2}} by store, and {"":{"T1":n1+n2}} otherwise.
    const QString select =
        byStore ? u"select store, terminal, count(*) from up_%1 group by store, terminal"_s
                : u"select '', terminal, count(*) from up_%1 group by terminal"_s;
    // The table name is spliced into up_%1, so "sales" reads up_sales. A failed query gives
    // nullopt, while an empty table gives an empty map.
    if (!query.exec(select.arg(table)))
        return std::nullopt;
    std::map<QString, std::map<QString, qint64>> rows;
    while (query.next())
        rows[query.value(0).toString()][query.value(1).toString()] = query.value(2).toLongLong();
    return rows;
}

} // namespace mvpda::bench
