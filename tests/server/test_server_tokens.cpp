/*
 * Runs the server program's token command against the fixture's database and checks the exit code,
 * standard output and standard error of each call. The token helper appends the fixture's database
 * argument to every call, so all commands in one test share the database created in init and
 * dropped in cleanup. addListRevoke takes one database through two adds, a list, a duplicate add
 * and two revokes, and each step relies on the steps before it. mistakesAreRefused runs a table of
 * bad argument lists and checks only the exit code, empty output and a phrase of the reason.
 */
#include "server/servercommand.h"
#include "server/serverfixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The token commands of the server program: add prints the token once, list never shows it,
// revoke removes it; mistakes end with a reason and exit 1.
class TestServerTokens : public QObject {
    Q_OBJECT
    std::unique_ptr<ServerFixture> server;

    ServerCommand token(const QStringList& arguments) {
        // The --db pair goes last, after the action and its own options, so even the case with no
        // action at all still names the test's database.
        return RunServerCommand(QStringList{u"token"_s} + arguments +
                                QStringList{u"--db"_s, server->databaseArgument()});
    }

private Q_SLOTS:
    // Each test function gets its own fixture, and with it the database argument that the token
    // helper passes.
    void init() { server = std::make_unique<ServerFixture>(); }
    void cleanup() { server.reset(); }

    void addListRevoke() {
        const ServerCommand added = token({u"add"_s, u"본사-erp"_s, u"--read-only"_s});
        QCOMPARE(added.exitCode, 0);
        // trimmed drops the trailing line end, so the check below that no newline is left means
        // the token is the only line printed.
        const QByteArray printed = added.output.trimmed();
        QVERIFY2(printed.startsWith("mvpda_") && !printed.contains('\n'), added.output.constData());
        QVERIFY2(added.errors.contains("shown this once"), added.errors.constData());

        QCOMPARE(token({u"add"_s, u"office"_s}).exitCode, 0);
        const ServerCommand listed = token({u"list"_s});
        QCOMPARE(listed.exitCode, 0);
        QVERIFY(!listed.output.contains(printed));
        // Twenty characters right after the six-character prefix must not appear either, so list
        // shows no part of the secret, not just not the whole of it.
        QVERIFY(!listed.output.contains(printed.mid(6, 20)));
        const QStringList lines = QString::fromUtf8(listed.output).split(u'\n', Qt::SkipEmptyParts);
        // office was added second but is listed first, ahead of 본사-erp, so list does not keep the
        // order of adding.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(0).startsWith(u"office\tread-write\tcreated "_s),
                 qPrintable(lines.at(0)));
        // A token that has never been presented to the server is listed as last used never.
        QVERIFY2(lines.at(0).endsWith(u"\tlast used never"_s), qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).startsWith(u"본사-erp\tread-only\tcreated "_s),
                 qPrintable(lines.at(1)));

        // A second add under a name already in use fails and prints no token at all.
        const ServerCommand again = token({u"add"_s, u"office"_s});
        QCOMPARE(again.exitCode, 1);
        QVERIFY(again.output.isEmpty());
        QVERIFY2(again.errors.contains("exists already"), again.errors.constData());

        const ServerCommand revoked = token({u"revoke"_s, u"office"_s});
        QCOMPARE(revoked.exitCode, 0);
        // A second revoke of the same name finds nothing, and the reason quotes the name.
        const ServerCommand unknown = token({u"revoke"_s, u"office"_s});
        QCOMPARE(unknown.exitCode, 1);
        QVERIFY2(unknown.errors.contains("no token named \"office\""), unknown.errors.constData());
        QVERIFY(!token({u"list"_s}).output.contains("office"));
    }

    void mistakesAreRefused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("no action") << QStringList{} << QByteArray("token wants add NAME");
        QTest::newRow("add without a name")
            << QStringList{u"add"_s} << QByteArray("token wants add NAME");
        QTest::newRow("a name with a space")
            << QStringList{u"add"_s, u"office pc"_s} << QByteArray("a token's name is");
        QTest::newRow("a name too long")
            << QStringList{u"add"_s, QString(65, u'a')} << QByteArray("a token's name is");
        QTest::newRow("unknown action")
            << QStringList{u"show"_s} << QByteArray("token wants add NAME");
        QTest::newRow("read-only with list")
            << QStringList{u"list"_s, u"--read-only"_s} << QByteArray("--read-only goes with");
    }
    void mistakesAreRefused() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, reason);
        const ServerCommand refused = token(arguments);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY(refused.output.isEmpty());
        QVERIFY2(refused.errors.contains(reason), refused.errors.constData());
    }
};

QTEST_GUILESS_MAIN(TestServerTokens)
#include "test_server_tokens.moc"
