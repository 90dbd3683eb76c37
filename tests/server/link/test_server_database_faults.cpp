// The central PostgreSQL database restarted or killed while a terminal uploads: nothing that was
// not stored is acknowledged, the server opens its connection again by itself, and the
// terminal's next sending stores every row once. On a PostgreSQL server of the test's own, which
// it restarts and kills.
#include "server/postgresscript.h"
#include "server/serverfixture.h"
#include "server/slipshipmentupload.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// Sends slips [first, last) as one upload; true when the server acknowledged it.
bool upload(TerminalClient& terminal, int first, int last) {
    terminal.send(SlipUploadStart, QString::number(last - first));
    SendSlipShipments(terminal, first, last);
    terminal.send(SlipUploadEnd, SlipUploadEnd);
    const QList<Frame> answers = terminal.framesBeforeProbeAnswer();
    return answers.size() == 1 && answers.first().code == SlipUploadEnd;
}

// What the action of tests/support/postgres.sh did: its exit code and its error output.
QString postgres(const QString& action, const QString& dir) {
    QProcess script;
    script.start(QStringLiteral(MVPDA_POSTGRES_SCRIPT), {action, dir});
    if (!script.waitForFinished(180000))
        return u"postgres.sh %1 did not end"_s.arg(action);
    if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        return u"postgres.sh %1 failed: %2"_s.arg(action,
                                                  QString::fromUtf8(script.readAllStandardError()));
    return {};
}

} // namespace

class TestServerDatabaseFaults : public QObject {
    Q_OBJECT
    QTemporaryDir cluster;

    // The stored slips; the fixture's own connection was lost as well and opens again on a
    // statement after the one that finds it lost.
    qint64 stored(ServerFixture& server) {
        qint64 rows = -1;
        (void)QTest::qWaitFor(
            [&] {
                rows = server.count(u"up_co_sale"_s);
                return rows >= 0;
            },
            20000);
        return rows;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(cluster.isValid());
        const QString problem = postgres(u"start"_s, cluster.path());
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        qputenv("MVPDA_TEST_ENGINE", "postgresql");
        qputenv("MVPDA_TEST_PG_URL_FILE", cluster.filePath(u"url"_s).toLocal8Bit());
    }
    void cleanupTestCase() { postgres(u"stop"_s, cluster.path()); }

    void uploadCutByTheDatabaseIsSentAgainAndStoredOnce_data() {
        QTest::addColumn<QStringList>("fault"); // the actions of postgres.sh, in turn
        QTest::addColumn<QString>("reason");    // libpq's reason, as the server logs it
        QTest::newRow("restarted (pg_ctl restart -m fast)")
            << QStringList{u"restart"_s}
            << u"terminating connection due to administrator command"_s;
        // The rows after the kill meet a database that is not there; it comes back afterwards.
        QTest::newRow("postmaster killed (kill -9), started again")
            << QStringList{u"kill"_s, u"resume"_s} << u"server closed the connection"_s;
    }
    void uploadCutByTheDatabaseIsSentAgainAndStoredOnce() {
        QFETCH(QStringList, fault);
        QFETCH(QString, reason);
        ServerFixture server;
        TerminalClient terminal(server.port());
        QVERIFY(upload(terminal, 0, 10));

        // Half of the next upload is in the connection's stage when the database goes.
        terminal.send(SlipUploadStart, QString::number(SlipUploadRows));
        SendSlipShipments(terminal, 10, 10 + SlipUploadRows / 2);
        QCOMPARE(terminal.framesBeforeProbeAnswer().size(), 0);
        QString problem = postgres(fault.first(), cluster.path());
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        SendSlipShipments(terminal, 10 + SlipUploadRows / 2, 10 + SlipUploadRows);
        terminal.send(SlipUploadEnd, SlipUploadEnd);
        QCOMPARE(terminal.framesBeforeProbeAnswer().size(), 0); // not acknowledged
        if (fault.size() > 1) {
            problem = postgres(fault.last(), cluster.path());
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
        QCOMPARE(stored(server), 10);

        // Sent again on the same link, as the terminal does with rows not acknowledged.
        QVERIFY(upload(terminal, 10, 10 + SlipUploadRows));
        QCOMPARE(stored(server), 10 + SlipUploadRows);
        QVERIFY(upload(terminal, 10, 10 + SlipUploadRows));
        QCOMPARE(stored(server), 10 + SlipUploadRows);

        // The loss with libpq's reason, once, and the connection opened again.
        const QRegularExpression lost(u"^\\S+ database connection lost \\((.+)\\)"_s);
        QStringList reasons;
        for (const QString& line : server.log())
            if (const QRegularExpressionMatch match = lost.match(line); match.hasMatch())
                reasons << match.captured(1);
        QCOMPARE(reasons.size(), 1);
        QVERIFY2(reasons.first().contains(reason, Qt::CaseInsensitive),
                 qPrintable(reasons.first()));
        QVERIFY(server.logHas(u"database connection opened again"_s));
        QVERIFY(server.logHas(u"could not store slip shipments (%1 rows)"_s.arg(SlipUploadRows)));
    }
};

QTEST_MAIN(TestServerDatabaseFaults)
#include "test_server_database_faults.moc"
