#pragma once

#include "databaselocation.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

struct sqlite3;

namespace mvpda {

class Transaction;

// The one database connection (SQLite, or PostgreSQL for the PC server) and the two queries every
// statement runs through: QySelect for reads, QyInsert for writes. Values are always bound
// parameters; the statement text holds only the program's own names and constants. A failing
// statement is logged once and reported as false.
class Database {
public:
    using Logger = std::function<bool(const QString&)>;

    explicit Database(QString connectionName, Logger logger);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Closes the connection and points it at another file; it opens on the first statement, with
    // the driver's connect options (such as "QSQLITE_OPEN_READONLY").
    void setFile(const QString& nativeFile, const QString& connectOptions = {});
    // Closes the connection and points it at another database, SQLite or PostgreSQL; SQLite files
    // open with `sqliteOptions`.
    void setLocation(const DatabaseLocation& location, const QString& sqliteOptions = {});
    Engine engine() const { return location_.engine; }
    // Statements that run each time the connection opens, before any other: the settings that
    // belong to the connection rather than to the file or database. Run again when it is opened
    // again after it was lost, and kept when it moves to another database. One that fails is
    // logged; the connection is used all the same.
    void setOpenStatements(QStringList statements) { openStatements_ = std::move(statements); }
    // Failed statements are logged with the database's reason after them, not only as they read.
    void setLogsReasons(bool on) { logsReasons_ = on; }
    // Where the lines about the connection itself go: lost, not reachable, opened again. Without
    // one they go to the statements' logger.
    void setConnectionLog(Logger log) { connectionLog_ = std::move(log); }
    // How many times the connection was opened: a value that changed tells that what the
    // connection held (its temporary tables) is gone.
    quint64 openings() const { return openings_; }
    const DatabaseLocation& location() const { return location_; }
    // Opens the connection now rather than at the first statement; false when it cannot, and
    // openError() tells why.
    bool Open() { return ensureOpen(); }
    // Why the connection could not open; empty when it did or was not tried.
    QString openError() const;
    // Rolls back an open transaction and closes the connection.
    void close();

    QSqlQuery QySelect;
    QSqlQuery QyInsert;

    bool OpenQuery(QSqlQuery& query, const QString& sql, const QVariantList& values = {});
    // Every row of a read on QySelect, which is closed again; no value when the read failed.
    std::optional<QList<QSqlRecord>> SelectRecords(const QString& sql,
                                                   const QVariantList& values = {});
    // One statement in a committed transaction of its own. Refused (logged, false) while a
    // Transaction is open: its owner alone decides how it ends.
    bool ExecSql(QSqlQuery& query, const QString& sql, const QVariantList& values = {});

    bool TableExists(const QString& name);
    // True when the column name occurs anywhere in the table's CREATE text.
    bool ColumnExists(const QString& table, const QString& column);
    // The table's columns; empty when it does not exist.
    QStringList ColumnNames(const QString& table);

    bool inTransaction() const { return owner_ != nullptr; }

    // The SQLite connection itself, opened when needed, for the bulk reads and writes whose
    // every value QtSql would wrap and copy; null when it cannot be opened. Statements prepared
    // on it are finalized before the connection closes, and write only inside a Transaction.
    sqlite3* Handle();

private:
    friend class Transaction;
    friend class BulkInsert;

    bool ensureOpen();
    bool run(QSqlQuery& query, const QString& sql, const QVariantList& values);
    bool fail(const QString& sql);
    bool refuse(const QString& sql);
    void rollbackOpenTransaction();

    void useDriver(Engine engine);
    bool open();
    bool beginTransaction();
    void dropLostConnection(const QString& reason);
    void transactionEnded();
    void note(const QString& line);

    QString connectionName_;
    DatabaseLocation location_;
    QStringList openStatements_;
    QString lastError_;
    bool logsReasons_ = false;
    QSqlDatabase db_;
    Logger logger_;
    Logger connectionLog_;
    quint64 openings_ = 0;
    // The connection to a database server was lost and is not open again yet; its loss is logged
    // once, and the statements failing meanwhile are not.
    bool lost_ = false;
    bool unreachableLogged_ = false;
    // Why a statement inside the running transaction failed: once the transaction has ended,
    // whether the connection is still alive is asked.
    QString failedInTransaction_;
    bool execOpen_ = false; // ExecSql's own transaction is open
    const Transaction* owner_ = nullptr;
};

// A transaction and its owner. The owner's statements run inside it through exec(); every other
// write is refused while it is open, so no one else can commit or roll back the owner's work.
// Rolled back unless committed.
class Transaction {
public:
    // Begins the transaction; isOpen() is false (and the reason logged) when another one is
    // open or it could not begin.
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isOpen() const { return db_.owner_ == this; }
    Database& database() const { return db_; }
    // One statement inside the transaction; a failure is logged and leaves it open.
    bool exec(const QString& sql, const QVariantList& values = {});
    // False, with everything rolled back, when it is not open or the commit failed.
    bool commit();
    void rollback();

private:
    friend class BulkInsert;

    Database& db_;
};

} // namespace mvpda
