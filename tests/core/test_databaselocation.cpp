/*
 * A table-driven check of DatabaseLocation::Parse. Each row holds the input text, the expected
 * describe() result and the expected libpq connect options, where an empty expected description
 * means Parse must refuse and fill error. A file path passes through unchanged. URLs are
 * normalized to the postgresql scheme with port 5432 filled in when absent, and rows without a
 * query get connect_timeout=10. The refused rows cover passwords in any form, parameters that
 * restate or hide parts of the URL, values that could add parameters or carry a newline, options
 * without values, and a missing host or database.
 */
#include "core/databaselocation.h"

#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

class TestDatabaseLocation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsFilesAndUrls_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("described"); // empty: refused
        QTest::addColumn<QString>("connectOptions");
        QTest::newRow("file") << u"/var/lib/mvpda/server.db"_s << u"/var/lib/mvpda/server.db"_s
                              << QString();
        QTest::newRow("url") << u"postgresql://mvpda@db.chain.local:5433/central"_s
                             << u"postgresql://mvpda@db.chain.local:5433/central"_s
                             << u"connect_timeout=10"_s;
        QTest::newRow("default port, short scheme")
            << u"postgres://mvpda@10.0.0.5/central"_s
            << u"postgresql://mvpda@10.0.0.5:5432/central"_s << u"connect_timeout=10"_s;
        // The query's "&" pairs become ";"-separated options in the same order, while describe()
        // keeps the query as written.
        QTest::newRow("options") << u"postgresql://u@h/db?sslmode=require&connect_timeout=3"_s
                                 << u"postgresql://u@h:5432/db?sslmode=require&connect_timeout=3"_s
                                 << u"sslmode=require;connect_timeout=3"_s;
        // Besides being refused, this row's error must not echo the password; readsFilesAndUrls
        // checks this.
        QTest::newRow("password in the url")
            << u"postgresql://u:secret@h/db"_s << QString() << QString();
        QTest::newRow("password as an option")
            << u"postgresql://u@h/db?password=x"_s << QString() << QString();
        // A value that would add another libpq parameter.
        QTest::newRow("smuggled parameter")
            << u"postgresql://u@h/db?application_name=a%20host%3Devil"_s << QString() << QString();
        QTest::newRow("empty option would swallow the next")
            << u"postgresql://u@h/db?application_name=&sslmode=require"_s << QString() << QString();
        QTest::newRow("option without a value")
            << u"postgresql://u@h/db?sslmode"_s << QString() << QString();
        // Each parameter either duplicates a part the URL already fixes or names a credential
        // source, so every one of these rows must be refused.
        for (const char* part : {"dbname=postgres", "host=other", "hostaddr=10.0.0.9", "port=6543",
                                 "user=postgres", "sslpassword=x", "passfile=/tmp/p"})
            QTest::addRow("restates or hides a part: %s", part)
                << u"postgresql://u@h/chain?"_s + QLatin1StringView(part) << QString() << QString();
        QTest::newRow("trailing newline in a value")
            << u"postgresql://u@h/db?sslmode=require%0A"_s << QString() << QString();
        QTest::newRow("no database") << u"postgresql://u@h:5432/"_s << QString() << QString();
        QTest::newRow("no host") << u"postgresql:///db"_s << QString() << QString();
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void readsFilesAndUrls() {
        QFETCH(QString, text);
        QFETCH(QString, described);
        QFETCH(QString, connectOptions);
        QString error;
        const std::optional<DatabaseLocation> location = DatabaseLocation::Parse(text, error);
        // A refused row must yield no location and a non-empty error that never contains "secret".
        if (described.isEmpty()) {
            QVERIFY(!location);
            QVERIFY(!error.isEmpty());
            QVERIFY2(!error.contains(u"secret"_s), qPrintable(error));
            return;
        }
        QVERIFY2(location, qPrintable(error));
        QCOMPARE(location->describe(), described);
        // The engine is Postgres exactly when IsUrl says the text is a URL, so the two checks must
        // always agree.
        QCOMPARE(location->engine == Engine::Postgres, DatabaseLocation::IsUrl(text));
        if (location->engine == Engine::Postgres)
            QCOMPARE(location->connectOptions(), connectOptions);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseLocation)
#include "test_databaselocation.moc"
