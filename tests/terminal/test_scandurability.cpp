// Every scan that the terminal reported as recorded is in its database after the program was
// killed (SIGKILL) at a random moment after it: the test runs itself again as the recording
// program and kills that.

#include "meat/base/shipments.h"
#include "support/testdevice.h"
#include "support/testsql.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <cstdio>

using namespace mvpda;

namespace {

const char* const RecordArgument = "--record-scans";
const QString Customer = QStringLiteral("10001");
// The recording program ends by itself after this many scans, should no one kill it.
constexpr int MaxScans = 2000;
// How long a silent recording program is waited for before the test gives up on it.
constexpr int StuckMs = 60000;

QString prodNo(const QString& round, int serial) {
    return QStringLiteral("%1-%2").arg(round).arg(serial);
}

// The recording program: starts the terminal on the device root and records one shipment scan
// after another, writing the serial of each to standard output once it is recorded.
int recordScans(const QString& root, const QString& round) {
    Terminal terminal;
    if (const auto problem = terminal.Start(root)) {
        std::fprintf(stderr, "no start: %s\n", problem->message.toUtf8().constData());
        return 1;
    }
    SlipInfo slip;
    slip.sale_wt = Fixed::fromWhole(12);
    for (int serial = 1; serial <= MaxScans; ++serial) {
        const ShipmentKey key{QStringLiteral("2026-12-16"), Customer, prodNo(round, serial)};
        if (!RecordShipment(terminal.database(), key, slip, QStringLiteral("10:20:30"))) {
            std::fprintf(stderr, "scan %d not recorded\n", serial);
            return 1;
        }
        std::printf("%d\n", serial);
        std::fflush(stdout);
    }
    return 0;
}

// The product numbers of the round's recorded scans.
QStringList recordedScans(Database& db, const QString& round) {
    const auto records =
        db.SelectRecords(QStringLiteral("select prod_no from co_sale where prod_no like ?"),
                         {QString(round + QStringLiteral("-%"))});
    if (!records)
        return {QStringLiteral("query failed")};
    QStringList scans;
    for (const QSqlRecord& record : *records)
        scans << record.value(0).toString();
    return scans;
}

// The highest serial among the complete lines the program wrote.
int lastReported(const QByteArray& output) {
    int last = 0;
    const QList<QByteArray> lines = output.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) // the part after the last newline is cut
        last = std::max(last, lines.at(i).toInt());
    return last;
}

} // namespace

class TestScanDurability : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyReportedScanOutlivesAKill() {
        TestDevice device;
        // Nothing listens there: the terminal tries to connect now and then, and fails.
        QVERIFY(device.writeSettings({{"srv_port", QStringLiteral("1")}}));
        qint64 recorded = 0;
        for (int round = 1; round <= 5; ++round) {
            const int killAfter = QRandomGenerator::global()->bounded(1, 60);
            const QString name = QStringLiteral("R%1").arg(round);
            QProcess program;
            program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            program.start(QCoreApplication::applicationFilePath(),
                          {QLatin1String(RecordArgument), device.root(), name});
            QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
            QByteArray output;
            while (lastReported(output) < killAfter) {
                QVERIFY2(program.waitForReadyRead(StuckMs),
                         qPrintable(QStringLiteral("the recording stopped after scan %1")
                                        .arg(lastReported(output))));
                output += program.readAllStandardOutput();
            }
            program.kill();
            QVERIFY(program.waitForFinished(StuckMs));
            QCOMPARE(program.exitStatus(), QProcess::CrashExit);
            output += program.readAllStandardOutput();
            const int reported = lastReported(output);

            QVERIFY(!device.restart());
            const QStringList found = recordedScans(device.db(), name);
            for (int serial = 1; serial <= reported; ++serial)
                QVERIFY2(found.contains(prodNo(name, serial)),
                         qPrintable(QStringLiteral("scan %1 of %2 reported, killed after %3, "
                                                   "is missing")
                                        .arg(serial)
                                        .arg(reported)
                                        .arg(killAfter)));
            // At most the scan under way at the kill is there beyond what was reported.
            QVERIFY(found.size() == reported || found.size() == reported + 1);
            QCOMPARE(queryRows(device.db(), QStringLiteral("pragma integrity_check")),
                     QStringList{QStringLiteral("ok")});
            recorded += found.size();
            device.stop(); // the next round's program takes the device over
        }
        QVERIFY(recorded >= 5);
    }
};

int main(int argc, char* argv[]) {
    if (argc == 4 && qstrcmp(argv[1], RecordArgument) == 0) {
        QCoreApplication app(argc, argv);
        return recordScans(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    TestScanDurability test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_scandurability.moc"
