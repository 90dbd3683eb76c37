/*
 * Runs every statement through one QtSql connection, SQLite or PostgreSQL, which opens lazily on
 * the first statement. OpenQuery and ExecSql go through run(), which prepares once per text and
 * binds values as text or null; fail() logs failures. A Transaction registers itself as owner_,
 * and ExecSql and other Transactions are refused while it is open. For PostgreSQL, a failure
 * outside a transaction probes the connection; a dead connection is closed so the next statement
 * reopens it, with retries.
 */
#include "database.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QThread>

#include <iterator>

namespace mvpda {

namespace {

// Waits between the attempts to open a lost connection again: about four seconds in all, which
// bridges a database server's restart without keeping a statement waiting for long.
constexpr unsigned long ReopenWaitsMs[] = {250, 500, 1000, 2000};

} // namespace

Database::Database(QString connectionName, Logger logger)
    : connectionName_(std::move(connectionName)), logger_(std::move(logger)) {
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    QySelect = QSqlQuery(db_);
    QyInsert = QSqlQuery(db_);
}

// Every query and the QSqlDatabase copy are released before removeDatabase, so no object still
// uses the named connection.
Database::~Database() {
    close();
    QySelect = QSqlQuery();
    QyInsert = QSqlQuery();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

void Database::setFile(const QString& nativeFile, const QString& connectOptions) {
    setLocation(DatabaseLocation::SqliteFile(nativeFile), connectOptions);
}

void Database::setLocation(const DatabaseLocation& location, const QString& sqliteOptions) {
    close();
    // useDriver compares against the old location_, so it must run before location_ is replaced.
    useDriver(location.engine);
    location_ = location;
    // A new location starts as not lost, so a failure to open it is not retried.
    lost_ = false;
    unreachableLogged_ = false;
    if (location.engine == Engine::Sqlite) {
        db_.setDatabaseName(location.file);
        db_.setConnectOptions(sqliteOptions);
        return;
    }
    db_.setHostName(location.host);
    db_.setPort(location.port);
    db_.setUserName(location.user);
    db_.setDatabaseName(location.name);
    db_.setConnectOptions(location.connectOptions());
}

void Database::useDriver(Engine engine) {
    // The same engine keeps the registered connection; only a switch re-registers it under the
    // same name.
    if (engine == location_.engine)
        return;
    QySelect = QSqlQuery();
    QyInsert = QSqlQuery();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
    db_ = QSqlDatabase::addDatabase(engine == Engine::Sqlite ? QStringLiteral("QSQLITE")
                                                             : QStringLiteral("QPSQL"),
                                    connectionName_);
    QySelect = QSqlQuery(db_);
    QyInsert = QSqlQuery(db_);
}

QString Database::openError() const {
    return db_.isOpen() ? QString() : db_.lastError().text();
}

void Database::close() {
    QySelect.finish();
    QyInsert.finish();
    // An open Transaction is rolled back and loses ownership, so its isOpen() turns false.
    if (owner_)
        rollbackOpenTransaction();
    // Prepared statements keep the file busy; drop them with the connection.
    QySelect = QSqlQuery();
    QyInsert = QSqlQuery();
    db_.close();
    // Fresh queries on the closed connection keep QySelect and QyInsert usable for when it opens
    // again.
    QySelect = QSqlQuery(db_);
    QyInsert = QSqlQuery(db_);
}

bool Database::ensureOpen() {
    return db_.isOpen() || open();
}

bool Database::open() {
    bool opened = db_.open();
    // Only a lost connection is retried: up to four more attempts after waits of 250, 500, 1000
    // and 2000 ms, 3.75 s in all.
    for (size_t wait = 0; !opened && lost_ && wait < std::size(ReopenWaitsMs); ++wait) {
        QThread::msleep(ReopenWaitsMs[wait]);
        opened = db_.open();
    }
    if (!opened) {
        // std::exchange makes the unreachable line appear once per loss.
        if (lost_ && !std::exchange(unreachableLogged_, true))
            note(
                QStringLiteral("database cannot be reached (%1); tried again at the next statement")
                    .arg(db_.lastError().text().simplified()));
        return false;
    }
    // openings() changes with each successful open, so callers can tell that the temporary tables
    // are gone.
    ++openings_;
    QySelect = QSqlQuery(db_);
    QyInsert = QSqlQuery(db_);
    if (std::exchange(lost_, false)) {
        unreachableLogged_ = false;
        note(QStringLiteral("database connection opened again"));
    }
    // A failing open statement is logged, but the open still succeeds.
    for (const QString& statement : std::as_const(openStatements_)) {
        QSqlQuery query(db_);
        if (!query.exec(statement)) {
            lastError_ = query.lastError().text();
            fail(statement);
        }
    }
    return true;
}

bool Database::beginTransaction() {
    if (!ensureOpen())
        return false;
    if (db_.transaction())
        return true;
    if (location_.engine != Engine::Postgres)
        return false;
    // A connection found lost is opened again, and the transaction begins on that one.
    dropLostConnection(db_.lastError().text());
    // Retried only when the probe in dropLostConnection found the connection dead and closed it; a
    // live connection that refused the begin gives false.
    return !db_.isOpen() && ensureOpen() && db_.transaction();
}

void Database::note(const QString& line) {
    // The connection log is used when set, otherwise the statements' logger; with neither, the
    // line is dropped.
    if (const Logger& log = connectionLog_ ? connectionLog_ : logger_)
        log(line);
}

sqlite3* Database::Handle() {
    if (!ensureOpen())
        return nullptr;
    // The driver names its handle's type; another driver has no SQLite connection to lend.
    const QVariant handle = db_.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The QVariant holds the sqlite3 pointer itself; the handle is borrowed and stays owned by the
    // driver.
    return *static_cast<sqlite3* const*>(handle.constData());
}

bool Database::fail(const QString& sql) {
    // The driver's reason, where a statement of this connection gave one.
    const QString reason =
        logsReasons_ ? std::exchange(lastError_, QString()).trimmed() : QString();
    lastError_.clear();
    // While the connection is lost, that was logged once, and its statements fail for it.
    // A log that cannot be written must not change the answer: the statement failed.
    if (logger_ && !lost_)
        logger_(reason.isEmpty() ? sql : sql + QStringLiteral(" (") + reason + u')');
    return false;
}

bool Database::refuse(const QString& sql) {
    return fail(QStringLiteral("[다른 작업의 트랜잭션 진행 중] ") + sql);
}

bool Database::run(QSqlQuery& query, const QString& sql, const QVariantList& values) {
    if (!ensureOpen())
        return false;
    query.finish();
    // PostgreSQL prepares queries and writes, not schema statements: those run as they are.
    if (location_.engine == Engine::Postgres && values.isEmpty()) {
        if (query.exec(sql))
            return true;
        lastError_ = query.lastError().text();
        query = QSqlQuery(db_);
        dropLostConnection(lastError_);
        return false;
    }
    // Re-preparing the same text is the cost of a bulk download's every row; keep the statement.
    if (query.lastQuery() != sql) {
        query.setForwardOnly(true);
        if (!query.prepare(sql)) {
            lastError_ = query.lastError().text();
            query = QSqlQuery(db_);
            dropLostConnection(lastError_);
            return false;
        }
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        // Every value is bound as text: null becomes a null QString, and 42 binds as "42".
        query.bindValue(i, v.isNull() ? QVariant(QString()) : QVariant(v.toString()));
    }
    if (query.exec())
        return true;
    lastError_ = query.lastError().text();
    // PostgreSQL keeps the prepared statement, which it could not free inside the failed
    // transaction; SQLite lets go of the file.
    if (location_.engine == Engine::Sqlite)
        query = QSqlQuery(db_);
    dropLostConnection(lastError_);
    return false;
}

void Database::dropLostConnection(const QString& reason) {
    // A database server that restarted or ended leaves the driver's connection open but dead;
    // closed, it opens afresh on the next statement. A transaction is ended first: inside it
    // every statement fails once one has.
    if (location_.engine != Engine::Postgres)
        return;
    // Inside a transaction the probe would fail too, so the first reason is kept and checked once
    // the transaction ends.
    if (owner_ || execOpen_) {
        if (failedInTransaction_.isEmpty())
            failedInTransaction_ = reason;
        return;
    }
    // If "select 1" succeeds, the failure belonged to the statement and the connection stays.
    if (QSqlQuery alive(db_); alive.exec(QStringLiteral("select 1")))
        return;
    if (!lost_)
        note(QStringLiteral("database connection lost (%1); opened again at the next statement")
                 .arg(reason.simplified()));
    lost_ = true;
    // Because lost_ is set, the next ensureOpen() reopens the connection and open() retries with
    // waits.
    close();
}

void Database::transactionEnded() {
    if (const QString reason = std::exchange(failedInTransaction_, QString()); !reason.isEmpty())
        dropLostConnection(reason);
}

bool Database::OpenQuery(QSqlQuery& query, const QString& sql, const QVariantList& values) {
    // run() only records lastError_; the failure is logged here.
    if (!run(query, sql, values))
        return fail(sql);
    return true;
}

std::optional<QList<QSqlRecord>> Database::SelectRecords(const QString& sql,
                                                         const QVariantList& values) {
    if (!OpenQuery(QySelect, sql, values))
        return std::nullopt;
    QList<QSqlRecord> records;
    while (QySelect.next())
        records << QySelect.record();
    // An error while reading rows also yields no value rather than a partial list.
    const bool failed = QySelect.lastError().isValid();
    QySelect.finish();
    if (failed) {
        fail(sql);
        return std::nullopt;
    }
    return records;
}

bool Database::ExecSql(QSqlQuery& query, const QString& sql, const QVariantList& values) {
    if (owner_)
        return refuse(sql);
    if (!beginTransaction())
        return fail(sql);
    // execOpen_ keeps dropLostConnection from probing or closing inside this transaction.
    execOpen_ = true;
    bool done = run(query, sql, values);
    query.finish();
    if (done && !db_.commit()) {
        done = false;
        // A failed commit saves its reason, so transactionEnded probes the connection afterwards.
        failedInTransaction_ = db_.lastError().text();
    }
    if (!done)
        db_.rollback();
    execOpen_ = false;
    transactionEnded();
    return done || fail(sql);
}

bool Database::TableExists(const QString& name) {
    if (!OpenQuery(
            QySelect,
            QStringLiteral("select name from sqlite_master where type = 'table' and name = ?"),
            {name}))
        return false;
    // Found only when sqlite_master has a row with a non-empty name.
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
    // This is a substring test on the CREATE text, so "id" also matches "paid".
    const bool found = QySelect.next() && QySelect.value(0).toString().contains(column);
    QySelect.finish();
    return found;
}

QStringList Database::ColumnNames(const QString& table) {
    QStringList names;
    if (!ensureOpen())
        return names;
    const QSqlRecord record = db_.record(table);
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

void Database::rollbackOpenTransaction() {
    QyInsert.finish();
    db_.rollback();
    // Ownership is cleared whatever the rollback returns.
    owner_ = nullptr;
}

Transaction::Transaction(Database& db) : db_(db) {
    // Only one owner at a time: a second Transaction is refused while one is open.
    if (db_.owner_) {
        db_.refuse(QStringLiteral("begin transaction"));
        return;
    }
    if (!db_.beginTransaction()) {
        db_.fail(QStringLiteral("begin transaction"));
        return;
    }
    // isOpen() tests this, so ownership is set only after the begin succeeded.
    db_.owner_ = this;
    // A reason left from an earlier transaction must not be probed after this one.
    db_.failedInTransaction_.clear();
}

Transaction::~Transaction() {
    // Does nothing after a commit, which already cleared ownership.
    rollback();
}

bool Transaction::exec(const QString& sql, const QVariantList& values) {
    if (!isOpen())
        return db_.refuse(sql);
    const bool done = db_.run(db_.QyInsert, sql, values);
    // Each write is finished at once, so no statement stays active inside the transaction.
    db_.QyInsert.finish();
    return done || db_.fail(sql);
}

bool Transaction::commit() {
    if (!isOpen())
        return false;
    QSqlDatabase& connection = db_.db_;
    db_.QyInsert.finish();
    if (connection.commit()) {
        db_.owner_ = nullptr;
        db_.failedInTransaction_.clear();
        return true;
    }
    // An earlier statement's reason takes precedence over the commit's own error.
    if (db_.failedInTransaction_.isEmpty())
        db_.failedInTransaction_ = connection.lastError().text();
    // The transaction is rolled back and released even when the commit fails, so it is never left
    // open.
    db_.rollbackOpenTransaction();
    db_.transactionEnded();
    return false;
}

void Transaction::rollback() {
    if (!isOpen())
        return;
    db_.rollbackOpenTransaction();
    db_.transactionEnded();
}

} // namespace mvpda
