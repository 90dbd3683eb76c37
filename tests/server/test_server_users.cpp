/*
 * Runs the server program's user command against the fixture's database and checks its exit code,
 * output and errors. It also checks whether a name and password sign in, through SignInConsoleUser
 * on the same database. Passwords reach the command on standard input, never as arguments.
 * addListChangeRemove takes one database through two adds, a list, a duplicate add, a password
 * change and two removes, and each step relies on the steps before it. mistakesAreRefused also
 * checks that each refused call leaves console_users empty.
 */
#include "server/data/consoleusers.h"
#include "server/servercommand.h"
#include "server/serverfixture.h"

#include <QTest>

#include <sodium.h>

using namespace mvpda;
using namespace Qt::StringLiterals;

// The user commands of the server program: add takes the password from a script's standard
// input, list shows names, stores and times but never a hash, password changes it, remove takes
// the user away; mistakes end with a reason and exit 1.
class TestServerUsers : public QObject {
    Q_OBJECT
    std::unique_ptr<ServerFixture> server;

    ServerCommand user(const QStringList& arguments, const QByteArray& input = {}) {
        return RunServerCommand(QStringList{u"user"_s} + arguments +
                                    QStringList{u"--db"_s, server->databaseArgument()},
                                input);
    }
    // True when SignInConsoleUser yields a value for this name and password at the current time;
    // the list check below relies on such a call to give a last sign-in date.
    bool signsIn(const QString& name, const QString& password) {
        return server::SignInConsoleUser(server->db(), server->db(), name, password,
                                         QDateTime::currentDateTime())
            .has_value();
    }

private Q_SLOTS:
    // sodium_init returns a negative value on failure, and it is checked once before any test
    // runs.
    void initTestCase() { QVERIFY(sodium_init() >= 0); }
    void init() { server = std::make_unique<ServerFixture>(); }
    void cleanup() { server.reset(); }

    void addListChangeRemove() {
        // The password ends with a newline, as a script would pipe it; sign-in then succeeds with
        // the password alone, without the newline.
        const ServerCommand added = user({u"add"_s, u"사무실"_s}, "office-password\n");
        QCOMPARE(added.exitCode, 0);
        QVERIFY2(added.output.contains("user 사무실 added (every store)"),
                 added.output.constData());
        QVERIFY(!added.output.contains("office-password"));
        QVERIFY(signsIn(u"사무실"_s, u"office-password"_s));

        const ServerCommand bound =
            user({u"add"_s, u"gangnam"_s, u"--store"_s, u"S1"_s}, "gangnam-password\r\n");
        QCOMPARE(bound.exitCode, 0);
        QVERIFY(signsIn(u"gangnam"_s, u"gangnam-password"_s));

        const ServerCommand listed = user({u"list"_s});
        QCOMPARE(listed.exitCode, 0);
        // The text argon2 must not appear anywhere in the listing.
        QVERIFY(!listed.output.contains("argon2"));
        const QStringList lines = QString::fromUtf8(listed.output).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // gangnam is listed before 사무실; the store column shows S1 for the bound user and 전체 for
        // the user added without --store.
        QVERIFY2(lines.at(0).startsWith(u"gangnam\tS1\tcreated "_s), qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).startsWith(u"사무실\t전체\tcreated "_s), qPrintable(lines.at(1)));
        // 사무실 signed in above, so its line carries today's ISO date as its last sign-in.
        QVERIFY2(
            lines.at(1).contains(u"\tlast sign-in "_s + QDate::currentDate().toString(Qt::ISODate)),
            qPrintable(lines.at(1)));

        // A duplicate name is refused even with a different password and no --store.
        const ServerCommand again = user({u"add"_s, u"gangnam"_s}, "another-password\n");
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.errors.contains("exists already"), again.errors.constData());

        QCOMPARE(user({u"password"_s, u"gangnam"_s}, "changed-password\n").exitCode, 0);
        // Once the password is changed, the old one no longer signs in.
        QVERIFY(!signsIn(u"gangnam"_s, u"gangnam-password"_s));
        QVERIFY(signsIn(u"gangnam"_s, u"changed-password"_s));

        QCOMPARE(user({u"remove"_s, u"gangnam"_s}).exitCode, 0);
        // After remove, the same name and password no longer sign in.
        QVERIFY(!signsIn(u"gangnam"_s, u"changed-password"_s));
        const ServerCommand unknown = user({u"remove"_s, u"gangnam"_s});
        QCOMPARE(unknown.exitCode, 1);
        QVERIFY2(unknown.errors.contains("no user named \"gangnam\""), unknown.errors.constData());
        QVERIFY(!user({u"list"_s}).output.contains("gangnam"));
    }

    void mistakesAreRefused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("no action") << QStringList{} << QByteArray() << QByteArray("user wants add");
        QTest::newRow("add without a name")
            << QStringList{u"add"_s} << QByteArray() << QByteArray("user wants add");
        QTest::newRow("a name with a space")
            << QStringList{u"add"_s, u"office pc"_s} << QByteArray("12345678\n")
            << QByteArray("a user's name is");
        QTest::newRow("a short password")
            << QStringList{u"add"_s, u"office"_s} << QByteArray("1234567\n")
            << QByteArray("a password is 8 to 128 characters");
        // Empty standard input gets its own reason, separate from a password that is too short.
        QTest::newRow("no password") << QStringList{u"add"_s, u"office"_s} << QByteArray()
                                     << QByteArray("no password on standard input");
        QTest::newRow("password of nobody")
            << QStringList{u"password"_s, u"nobody"_s} << QByteArray("12345678\n")
            << QByteArray("no user named");
        QTest::newRow("unknown action")
            << QStringList{u"show"_s} << QByteArray() << QByteArray("user wants add");
    }
    void mistakesAreRefused() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, reason);
        const ServerCommand refused = user(arguments, input);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY(refused.output.isEmpty());
        QVERIFY2(refused.errors.contains(reason), refused.errors.constData());
        // No refused call leaves a user stored.
        QCOMPARE(server->count(u"console_users"_s), 0);
    }
};

QTEST_GUILESS_MAIN(TestServerUsers)
#include "test_server_users.moc"
