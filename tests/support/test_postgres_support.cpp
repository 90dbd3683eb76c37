// The databases the tests get on the test run's PostgreSQL server (tests/support/postgres.sh).
#include "support/pgtestdb.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// A connection to the database a URL names, closed and removed with the object.
class Connection {
public:
    // Each Connection gets its own name from count_. The database name is the URL's path without
    // its leading slash.
    explicit Connection(const QString& url)
        : name_(QStringLiteral("test_postgres_support_%1").arg(++count_)) {
        const QUrl parsed(url, QUrl::StrictMode);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        db.setHostName(parsed.host());
        db.setPort(parsed.port());
        db.setUserName(parsed.userName());
        db.setDatabaseName(parsed.path().mid(1));
        db.setConnectOptions(QStringLiteral("connect_timeout=30"));
        // A failed open is only recorded in error_; isOpen() tells the caller.
        if (!db.open())
            error_ = db.lastError().text();
    }
    ~Connection() {
        // Passing false looks the connection up without opening it again. It is closed before it
        // is removed.
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return QSqlDatabase::database(name_, false).isOpen(); }
    QString error() const { return error_; }

    // The first column of the rows; "error: ..." when the statement fails.
    QStringList column(const QString& sql, const QVariantList& values = {}) const {
        QSqlQuery query(QSqlDatabase::database(name_, false));
        bool ok = false;
        // Without values the statement runs directly; with values it is prepared and the values
        // are bound in order.
        if (values.isEmpty()) {
            ok = query.exec(sql); // statements such as "show" cannot be prepared
        } else {
            ok = query.prepare(sql);
            for (const QVariant& value : values)
                query.addBindValue(value);
            // The query runs only when prepare succeeded.
            ok = ok && query.exec();
        }
        if (!ok)
            return {QStringLiteral("error: ") + query.lastError().text()};
        QStringList out;
        while (query.next())
            out << query.value(0).toString();
        return out;
    }

private:
    // Counts the Connection objects made in the process, giving each a different name.
    static inline int count_ = 0;
    QString name_;
    QString error_;
};

} // namespace

class TestPostgresSupport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The whole case is skipped unless the run is on PostgreSQL.
    void initTestCase() {
        if (!PostgresTestsWanted())
            QSKIP("MVPDA_TEST_ENGINE is not postgresql; CTest runs this as "
                  "test_postgres_support_postgresql");
    }

    // Two databases at once are apart: each is reachable at its own URL and holds its own tables.
    void twoDatabasesApart() {
        PostgresTestDatabase first;
        PostgresTestDatabase second;
        QVERIFY2(first.isValid(), qPrintable(first.error()));
        QVERIFY2(second.isValid(), qPrintable(second.error()));
        // Each object draws a different NextNumber(), so the names differ even within one process.
        QVERIFY(first.name() != second.name());
        QVERIFY(first.url() != second.url());
        QCOMPARE(first.url(), QStringLiteral("postgresql://%1@%2:%3/%4")
                                  .arg(first.user(), first.host())
                                  .arg(first.port())
                                  .arg(first.name()));

        Connection toFirst(first.url());
        Connection toSecond(second.url());
        QVERIFY2(toFirst.isOpen(), qPrintable(toFirst.error()));
        QVERIFY2(toSecond.isOpen(), qPrintable(toSecond.error()));
        QCOMPARE(toFirst.column(QStringLiteral("select 1")), QStringList{QStringLiteral("1")});
        QCOMPARE(toSecond.column(QStringLiteral("select 1")), QStringList{QStringLiteral("1")});
        QCOMPARE(toFirst.column(QStringLiteral("select current_database()")),
                 QStringList{first.name()});
        QCOMPARE(toSecond.column(QStringLiteral("select current_database()")),
                 QStringList{second.name()});
        // A fresh database in UTF-8, whatever the server's default.
        QCOMPARE(toFirst.column(QStringLiteral("show server_encoding")),
                 QStringList{QStringLiteral("UTF8")});

        // A create returns no rows, so an empty list means success; a failure would show as an
        // "error: ..." row.
        QCOMPARE(toFirst.column(QStringLiteral("create table probe (id integer)")), QStringList{});
        const QString tables =
            QStringLiteral("select count(*) from pg_tables where tablename = 'probe'");
        QCOMPARE(toFirst.column(tables), QStringList{QStringLiteral("1")});
        // The table made through the first URL does not appear through the second.
        QCOMPARE(toSecond.column(tables), QStringList{QStringLiteral("0")});
    }

    // A database is gone after its object, even while a connection to it is still open, as a
    // failed test may leave one.
    void droppedWithTheObject() {
        // Held by pointers so that they can be destroyed in the middle of the test.
        auto first = std::make_unique<PostgresTestDatabase>();
        auto second = std::make_unique<PostgresTestDatabase>();
        QVERIFY2(first->isValid(), qPrintable(first->error()));
        QVERIFY2(second->isValid(), qPrintable(second->error()));
        const QStringList names{first->name(), second->name()};
        // Still open when the first database is dropped through reset() below, so that drop has to
        // force past it.
        Connection leftOpen(first->url());
        QVERIFY2(leftOpen.isOpen(), qPrintable(leftOpen.error()));

        const QString exists = QStringLiteral("select count(*) from pg_database where datname = ?");
        // A third database, used only to get a connection that can read pg_database, which lists
        // every database on the server.
        PostgresTestDatabase observer;
        QVERIFY2(observer.isValid(), qPrintable(observer.error()));
        Connection catalog(observer.url());
        QVERIFY2(catalog.isOpen(), qPrintable(catalog.error()));
        for (const QString& name : names)
            QCOMPARE(catalog.column(exists, {name}), QStringList{QStringLiteral("1")});

        // Each destructor drops its database through runAdmin.
        first.reset();
        second.reset();
        for (const QString& name : names)
            QCOMPARE(catalog.column(exists, {name}), QStringList{QStringLiteral("0")});
    }
};

// No widgets are needed, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TestPostgresSupport)
#include "test_postgres_support.moc"
