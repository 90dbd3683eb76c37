/*
 * Gives each object a fresh PostgreSQL database on the test server. The constructor reads the
 * admin URL from the file that MVPDA_TEST_PG_URL_FILE names, drops any leftover database of the
 * same name, then creates it. The destructor drops it again, but only when valid_ is set. Every
 * statement goes through runAdmin, which opens a short-lived connection to the "postgres" admin
 * database under a name used only once.
 */
#include "support/pgtestdb.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QtDebug>

#include <atomic>

namespace {

const QString Driver = QStringLiteral("QPSQL");
const QString AdminDatabase = QStringLiteral("postgres");

// Numbers unique within the process, for database and connection names.
int NextNumber() {
    // Shared by database names and connection names. The first call returns 1.
    static std::atomic<int> counter{0};
    return ++counter;
}

} // namespace

bool PostgresTestsWanted() {
    return qEnvironmentVariable("MVPDA_TEST_ENGINE") == QLatin1String("postgresql");
}

PostgresTestDatabase::PostgresTestDatabase() {
    // Each failed check records its reason in error_ and leaves valid_ false.
    if (!QSqlDatabase::isDriverAvailable(Driver)) {
        error_ = QStringLiteral("Qt's PostgreSQL driver (QPSQL) is missing: install "
                                "libqt6sql6-psql");
        return;
    }
    const QString urlFile = qEnvironmentVariable("MVPDA_TEST_PG_URL_FILE");
    if (urlFile.isEmpty()) {
        error_ = QStringLiteral("MVPDA_TEST_PG_URL_FILE is not set; CTest sets it for the tests "
                                "of the postgres fixture");
        return;
    }
    QFile file(urlFile);
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("cannot read %1: %2").arg(urlFile, file.errorString());
        return;
    }
    // Trimmed, so a trailing newline in the file does not break the URL.
    const QString text = QString::fromUtf8(file.readAll()).trimmed();
    const QUrl url(text, QUrl::StrictMode);
    // QUrl::port() is -1 when the URL has none, so a URL without a port is rejected here.
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("postgresql") &&
         url.scheme() != QLatin1String("postgres")) ||
        url.host().isEmpty() || url.port() <= 0 || url.userName().isEmpty()) {
        error_ = QStringLiteral("%1 holds no PostgreSQL URL with user, host and port: %2")
                     .arg(urlFile, text);
        return;
    }
    host_ = url.host();
    port_ = url.port();
    user_ = url.userName();

    // A plain identifier, so the statements need no quoting. A database of an earlier process
    // with the same number, which ended before dropping it, goes first.
    name_ =
        QStringLiteral("mvpda_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(NextNumber());
    // For example, process 4321's second object gets mvpda_t_4321_2. The create runs only when the
    // drop succeeded.
    valid_ = runAdmin(QStringLiteral("drop database if exists %1 with (force)").arg(name_)) &&
             runAdmin(QStringLiteral("create database %1").arg(name_));
}

PostgresTestDatabase::~PostgresTestDatabase() {
    // "with (force)" ends the connections still open to the database, so the drop does not wait on
    // them. On failure, runAdmin has already put the reason in error_.
    if (valid_ && !runAdmin(QStringLiteral("drop database %1 with (force)").arg(name_)))
        qWarning().noquote() << "PostgresTestDatabase:" << error_;
}

QString PostgresTestDatabase::url() const {
    // No password goes into the URL; it carries only user, host, port and the database name.
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user_, host_).arg(port_).arg(name_);
}

bool PostgresTestDatabase::runAdmin(const QString& statement) {
    // A new name on each call, so each statement gets its own registered connection.
    const QString connection = QStringLiteral("mvpda_test_pg_admin_%1").arg(NextNumber());
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(Driver, connection);
        db.setHostName(host_);
        db.setPort(port_);
        db.setUserName(user_);
        db.setDatabaseName(AdminDatabase);
        // Waits at most 30 seconds for the server.
        db.setConnectOptions(QStringLiteral("connect_timeout=30"));
        if (!db.open()) {
            error_ = QStringLiteral("cannot connect to %1 on %2:%3: %4")
                         .arg(AdminDatabase, host_)
                         .arg(port_)
                         .arg(db.lastError().text());
        } else {
            QSqlQuery query(db);
            // Notices such as "does not exist, skipping" are no news to a test.
            ok = query.exec(QStringLiteral("set client_min_messages = warning")) &&
                 query.exec(statement);
            if (!ok)
                error_ = QStringLiteral("%1: %2").arg(statement, query.lastError().text());
        }
        db.close();
    }
    // The QSqlDatabase handle left the inner block just above, so no handle still uses the
    // connection when it is removed.
    QSqlDatabase::removeDatabase(connection);
    return ok;
}
