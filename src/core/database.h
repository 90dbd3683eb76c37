#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>

namespace mvpda {

// The one SQLite connection with its one transaction and the two queries every statement runs
// through: QySelect for reads, QyInsert for writes. Values are always bound parameters; the
// statement text holds only the program's own names and constants. A failing statement is
// logged once and reported as false.
class Database {
public:
    using Logger = std::function<bool(const QString&)>;

    explicit Database(QString connectionName, Logger logger);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Closes the connection and points it at another file; it opens on the first statement.
    void setFile(const QString& nativeFile);
    void close();

    QSqlQuery QySelect;
    QSqlQuery QyInsert;

    bool OpenQuery(QSqlQuery& query, const QString& sql, const QVariantList& values = {});
    // One statement in a committed transaction of its own; ends any open one first.
    bool ExecSql(QSqlQuery& query, const QString& sql, const QVariantList& values = {});
    // Runs inside the open transaction, starting one when none is open; no commit.
    bool ExecSqlNoCommit(QSqlQuery& query, const QString& sql, const QVariantList& values = {});

    bool TableExists(const QString& name);
    // True when the column name occurs anywhere in the table's CREATE text.
    bool ColumnExists(const QString& table, const QString& column);

    bool inTransaction() const { return inTransaction_; }
    // Rolls back an open transaction, then starts a new one.
    bool StartTransaction();
    // Commits the open transaction; rolls back when the commit fails.
    bool CommitTransaction();
    void RollbackTransaction();

    QSqlDatabase& connection() { return db_; }

private:
    bool ensureOpen();
    bool run(QSqlQuery& query, const QString& sql, const QVariantList& values);
    bool fail(const QString& sql);

    QString connectionName_;
    QSqlDatabase db_;
    Logger logger_;
    bool inTransaction_ = false;
};

} // namespace mvpda
