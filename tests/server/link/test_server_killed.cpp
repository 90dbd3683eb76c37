// The server program killed (kill -9) while a terminal uploads: the upload is stored whole or not
// at all, and once the server runs again the terminal's next sending stores every row once.
#include "server/serverfixture.h"
#include "server/serverprogram.h"
#include "server/slipshipmentupload.h"

#include "server/data/statements.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

void sendUpload(TerminalClient& terminal, bool withEnd) {
    terminal.send(SlipUploadStart, QString::number(SlipUploadRows));
    SendSlipShipments(terminal, 0, SlipUploadRows);
    if (withEnd)
        terminal.send(SlipUploadEnd, SlipUploadEnd);
}

// The server program on the test's database, listening on a free loopback port.
class ServerProgram {
public:
    // Output and error text share one channel, so the listening line and any startup failure end
    // up in the same buffer.
    explicit ServerProgram(const QString& database) {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(
            QStringLiteral(MVPDA_SERVER_EXECUTABLE),
            {u"--db"_s, database, u"--listen"_s, u"127.0.0.1:0"_s, u"--http"_s, u"off"_s});
        // Listening on port 0 lets the system pick a free port; the real port is read from the
        // printed listening line.
        const QRegularExpression listening(u"listening on \\S+:(\\d+)"_s);
        (void)QTest::qWaitFor(
            [&] {
                output_ += process_.readAll();
                // With no match yet, captured(1) is empty and converts to 0, so the wait keeps
                // going.
                port_ = quint16(listening.match(QString::fromUtf8(output_)).captured(1).toUInt());
                // Stops at the first nonzero port or once the process has ended; after an exit or
                // the 60 s timeout port_ stays 0, which callers check.
                return port_ != 0 || process_.state() == QProcess::NotRunning;
            },
            60000);
    }
    // Killing in the destructor ends the process even when a failed check returns from the test
    // early.
    ~ServerProgram() { kill(); }
    quint16 port() const { return port_; }
    QByteArray output() const { return output_; }
    void kill() {
        process_.kill(); // SIGKILL
        // Waiting here ensures the process is gone before the test reads the database.
        process_.waitForFinished();
    }

private:
    QProcess process_;
    QByteArray output_;
    quint16 port_ = 0;
};

} // namespace

class TestServerKilled : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void uploadIsStoredWholeOrNotAtAll_data() {
        QTest::addColumn<bool>("withEnd");
        QTest::addColumn<bool>("mayBeStored"); // the end frame may have been handled in time
        QTest::newRow("killed before the end frame") << false << false;
        QTest::newRow("killed right after the end frame") << true << true;
    }
    void uploadIsStoredWholeOrNotAtAll() {
        QFETCH(bool, withEnd);
        QFETCH(bool, mayBeStored);
        ServerTestDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.error()));
        const QString argument = database.target().location.describe();
        // A connection of the test's own, so the row count does not depend on the server program
        // running.
        Database db(u"killed-server-test"_s, {});
        server::OpenServerDatabase(db, database.target());
        const auto stored = [&] {
            const auto records = db.SelectRecords(server::sql::Count(u"up_co_sale"_s));
            // A failed query gives -1, which the checks below reject instead of reading it as 0.
            return records ? records->first().value(0).toLongLong() : -1;
        };
        {
            ServerProgram program(argument);
            QVERIFY2(program.port() != 0, program.output().constData());
            TerminalClient terminal(program.port());
            sendUpload(terminal, withEnd);
            if (!withEnd) // every row has reached the server
                QCOMPARE(terminal.framesBeforeProbeAnswer().size(), 0);
            program.kill();
        }
        const qint64 afterKill = stored();
        // Only 0 or all SlipUploadRows rows are accepted; any count in between would mean part of
        // the upload was stored.
        QVERIFY2(afterKill == 0 || (mayBeStored && afterKill == SlipUploadRows),
                 qPrintable(QString::number(afterKill)));

        // A new server program on the same database, as after a restart.
        ServerProgram again(argument);
        QVERIFY2(again.port() != 0, again.output().constData());
        TerminalClient terminal(again.port());
        // The same slips 0 to SlipUploadRows are sent again, so a stored first upload must not be
        // stored twice.
        sendUpload(terminal, true);
        const QList<Frame> answers = terminal.framesBeforeProbeAnswer();
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first().code, SlipUploadEnd);
        // Exactly SlipUploadRows rows, whether or not the first upload was stored before the kill.
        QCOMPARE(stored(), SlipUploadRows);
    }
};

QTEST_MAIN(TestServerKilled)
#include "test_server_killed.moc"
