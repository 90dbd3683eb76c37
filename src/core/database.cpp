#include "database.h"

#include <QSqlError>

namespace mvpda {

Database::Database(QString connectionName, Logger logger)
    : connectionName_(std::move(connectionName)), logger_(std::move(logger)) {
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    QySelect = QSqlQuery(db_);
    QyInsert = QSqlQuery(db_);
}

Database::~Database() {
    close();
    QySelect = QSqlQuery();
    QyInsert = QSqlQuery();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

void Database::setFile(const QString& nativeFile) {
    close();
    db_.setDatabaseName(nativeFile);
}

void Database::close() {
    QySelect.finish();
    QyInsert.finish();
    if (inTransaction_)
        RollbackTransaction();
    // Prepared statements keep the file busy; drop them with the connection.
    QySelect = QSqlQuery();
    QyInsert = QSqlQuery();
    db_.close();
    QySelect = QSqlQuery(db_);
    QyInsert = QSqlQuery(db_);
}

bool Database::ensureOpen() {
    if (db_.isOpen())
        return true;
    if (!db_.open())
        return false;
    QySelect = QSqlQuery(db_);
    QyInsert = QSqlQuery(db_);
    return true;
}

bool Database::fail(const QString& sql) {
    // A log that cannot be written must not change the answer: the statement failed.
    if (logger_)
        logger_(sql);
    return false;
}

bool Database::run(QSqlQuery& query, const QString& sql, const QVariantList& values) {
    if (!ensureOpen())
        return false;
    query.finish();
    // Re-preparing the same text is the cost of a bulk download's every row; keep the statement.
    if (query.lastQuery() != sql) {
        query.setForwardOnly(true);
        if (!query.prepare(sql)) {
            query = QSqlQuery(db_);
            return false;
        }
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        query.bindValue(i, v.isNull() ? QVariant(QString()) : QVariant(v.toString()));
    }
    if (query.exec())
        return true;
    query = QSqlQuery(db_);
    return false;
}

bool Database::OpenQuery(QSqlQuery& query, const QString& sql, const QVariantList& values) {
    if (!run(query, sql, values))
        return fail(sql);
    return true;
}

bool Database::ExecSql(QSqlQuery& query, const QString& sql, const QVariantList& values) {
    if (!ensureOpen())
        return fail(sql);
    if (inTransaction_)
        RollbackTransaction();
    if (!db_.transaction())
        return fail(sql);
    inTransaction_ = true;
    if (!run(query, sql, values)) {
        query.finish();
        RollbackTransaction();
        return fail(sql);
    }
    query.finish();
    if (!db_.commit()) {
        RollbackTransaction();
        return fail(sql);
    }
    inTransaction_ = false;
    return true;
}

bool Database::ExecSqlNoCommit(QSqlQuery& query, const QString& sql, const QVariantList& values) {
    if (!ensureOpen())
        return fail(sql);
    if (!inTransaction_) {
        if (!db_.transaction())
            return fail(sql);
        inTransaction_ = true;
    }
    if (!run(query, sql, values))
        return fail(sql);
    query.finish();
    return true;
}

bool Database::TableExists(const QString& name) {
    if (!OpenQuery(
            QySelect,
            QStringLiteral("select name from sqlite_master where type = 'table' and name = ?"),
            {name}))
        return false;
    const bool found = QySelect.next() && !QySelect.value(0).toString().isEmpty();
    QySelect.finish();
    return found;
}

bool Database::ColumnExists(const QString& table, const QString& column) {
    if (!OpenQuery(
            QySelect,
            QStringLiteral("select sql from sqlite_master where type = 'table' and name = ?"),
            {table}))
        return false;
    const bool found = QySelect.next() && QySelect.value(0).toString().contains(column);
    QySelect.finish();
    return found;
}

bool Database::StartTransaction() {
    if (!ensureOpen())
        return false;
    if (inTransaction_)
        RollbackTransaction();
    inTransaction_ = db_.transaction();
    return inTransaction_;
}

bool Database::CommitTransaction() {
    if (!inTransaction_)
        return false;
    if (!db_.commit()) {
        RollbackTransaction();
        return false;
    }
    inTransaction_ = false;
    return true;
}

void Database::RollbackTransaction() {
    if (!inTransaction_)
        return;
    QyInsert.finish();
    db_.rollback();
    inTransaction_ = false;
}

} // namespace mvpda
