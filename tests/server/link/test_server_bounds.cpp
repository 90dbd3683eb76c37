#include "server/serverfixture.h"

#include "server/base/summarisedlog.h"
#include "server/demo/demodata.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

QByteArray probes(int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += BuildFrame("x56", "x56");
    return bytes;
}

// The KiB figure of the first log line that holds `text`, as in "…; 160 KiB wait for it"; -1
// without one.
int kibInLog(const ServerFixture& server, const QString& text) {
    static const QRegularExpression kib(u"(\\d+) KiB"_s);
    for (const QString& line : server.log())
        if (line.contains(text))
            if (const QRegularExpressionMatch match = kib.match(line); match.hasMatch())
                return match.captured(1).toInt();
    return -1;
}

// Reads until the item master's end frame has arrived; what arrived.
QByteArray readItemMaster(QTcpSocket& socket) {
    QByteArray received;
    (void)QTest::qWaitFor(
        [&] {
            received += socket.readAll();
            return received.contains("\x02x03\x01");
        },
        120000);
    return received;
}

qsizetype logLinesWith(const ServerFixture& server, const QString& text) {
    const QStringList lines = server.log();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const QString& line) { return line.contains(text); });
}

} // namespace

// What the server does about terminals that misbehave, and about who may connect at all.
class TestServerBounds : public QObject {
    Q_OBJECT
    std::unique_ptr<ServerFixture> server;

private Q_SLOTS:
    void cleanup() { server.reset(); }

    // A terminal that sends and never reads its answers is not read from any more: what it
    // sends waits in its own buffers, and the others are answered meanwhile. Once it reads, it
    // gets every answer.
    void terminalThatDoesNotReadIsNotReadFrom() {
        server = std::make_unique<ServerFixture>();
        QTcpSocket greedy;
        greedy.connectToHost(QHostAddress::LocalHost, server->port());
        QVERIFY(greedy.waitForConnected(5000));
        greedy.setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 4096);
        greedy.setReadBufferSize(4096);
        const int sent = 200000;
        greedy.write(probes(sent));
        QTest::qWait(2000);
        QVERIFY2(greedy.bytesToWrite() > 0, "the server read everything");

        TerminalClient other(server->port());
        QVERIFY(other.framesBeforeProbeAnswer().isEmpty());

        greedy.setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 1024 * 1024);
        greedy.setReadBufferSize(0);
        QByteArray answers;
        QVERIFY(QTest::qWaitFor(
            [&] {
                answers += greedy.readAll();
                return answers.count('\x03') >= sent;
            },
            120000));
        QCOMPARE(answers.count('\x03'), sent);
    }

    // A terminal that asks for a master and does not read it is held at the answers' bound; once
    // it reads, it gets the whole master.
    void downloadToTerminalThatDoesNotReadIsHeldAtTheBound() {
        server = std::make_unique<ServerFixture>();
        QCOMPARE(server::LoadDemoData(server->db(), 30000, QDate::currentDate()),
                 server::DemoLoad::Loaded);
        QTcpSocket terminal;
        terminal.connectToHost(QHostAddress::LocalHost, server->port());
        QVERIFY(terminal.waitForConnected(5000));
        terminal.setReadBufferSize(4096);
        terminal.write(BuildFrame("x01", "x01"));
        QVERIFY2(server->waitForLog(u"took nothing of item master"_s),
                 qPrintable(server->log().join(u'\n')));
        // The bound, 128 KiB, and the piece of the download that reached it.
        const int waiting = kibInLog(*server, u"took nothing of item master"_s);
        QVERIFY2(waiting >= 0 && waiting < 256, qPrintable(QString::number(waiting)));

        terminal.setReadBufferSize(0);
        const QByteArray received = readItemMaster(terminal);
        QCOMPARE(received.count("\x02x04\x01"), 30000);
    }

    // A terminal that keeps reading a master, though slower than the server makes it, has more
    // than the answers' bound sent ahead, so that the server works while the terminal stores.
    void downloadToTerminalThatReadsGoesAhead() {
        server = std::make_unique<ServerFixture>();
        QCOMPARE(server::LoadDemoData(server->db(), 30000, QDate::currentDate()),
                 server::DemoLoad::Loaded);
        QTcpSocket terminal;
        terminal.connectToHost(QHostAddress::LocalHost, server->port());
        QVERIFY(terminal.waitForConnected(5000));
        // A small piece each turn of the event loop: the server is held back time and again.
        terminal.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 64 * 1024);
        terminal.setReadBufferSize(16 * 1024);
        terminal.write(BuildFrame("x01", "x01"));
        const QByteArray received = readItemMaster(terminal);
        QCOMPARE(received.count("\x02x04\x01"), 30000);
        QVERIFY(server->waitForLog(u"sent item master"_s));
        const int ahead = kibInLog(*server, u"sent item master"_s);
        QVERIFY2(ahead > 256, qPrintable(server->log().join(u'\n')));
    }

    void stalledUploadIsKeptOutOfMemoryAndStoredAtTheEnd() {
        server = std::make_unique<ServerFixture>();
        TerminalClient terminal(server->port());
        terminal.send(u"x63"_s, u"20000"_s);
        QByteArray rows;
        for (int row = 1; row <= 20000; ++row)
            rows += BuildFrame("x65", QByteArray::number(row) + '\x04');
        terminal.sendRaw(rows);
        QVERIFY(terminal.framesBeforeProbeAnswer().isEmpty());
        QCOMPARE(server->count(u"up_tt_barprint"_s), 0);
        terminal.send(u"x64"_s, u"x64"_s);
        QVERIFY(terminal.framesBeforeProbeAnswer().isEmpty());
        QCOMPARE(server->count(u"up_tt_barprint"_s), 20000);
    }

    // A master whose table cannot be read to its end is not ended as if it were whole: the
    // terminal keeps its rows.
    void damagedTableEndsTheConnectionWithoutTheEndFrame() {
        server = std::make_unique<ServerFixture>();
        QCOMPARE(server::LoadDemoData(server->db(), 30000, QDate::currentDate()),
                 server::DemoLoad::Loaded);
        server->db().close(); // writes the log into the file
        QFile file(server->databaseFile());
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 pageSize = 4096;
        // The middle of the file lies among the 30,000 items' rows.
        file.seek(file.size() / 2 / pageSize * pageSize);
        file.write(QByteArray(pageSize, '\xff'));
        file.close();

        TerminalClient terminal(server->port());
        terminal.send(u"x01"_s, u"x01"_s);
        QVERIFY2(server->waitForLog(u"closed without the end frame"_s),
                 qPrintable(server->log().join(u'\n')));
        QVERIFY(QTest::qWaitFor([&] { return !terminal.isConnected(); }, 10000));
        QVERIFY(!terminal.received().contains("\x02x03\x01"));
        QVERIFY(terminal.received().contains("\x02x02\x01"));
    }

    void strayBytesAreCountedNotLoggedOneByOne() {
        server = std::make_unique<ServerFixture>();
        TerminalClient terminal(server->port());
        QByteArray junk;
        for (int i = 0; i < 20000; ++i)
            junk += "junk\x03";
        terminal.sendRaw(junk);
        QVERIFY(terminal.framesBeforeProbeAnswer().isEmpty());
        terminal.disconnect();
        QVERIFY(server->waitForLog(u"skipped 20000 malformed frames in all"_s));
        QCOMPARE(logLinesWith(*server, u"malformed frame:"_s), 1);
    }

    void idleConnectionIsClosed() {
        server::ServerPolicy policy;
        policy.connection.idleTimeoutMs = 300;
        server = std::make_unique<ServerFixture>(policy);
        TerminalClient terminal(server->port());
        QVERIFY(terminal.framesBeforeProbeAnswer().isEmpty());
        QVERIFY(server->waitForLog(u"sent nothing for"_s));
        QVERIFY(QTest::qWaitFor([&] { return !terminal.isConnected(); }, 10000));
    }

    void terminalsBeyondTheLimitAreTurnedAway() {
        server::ServerPolicy policy;
        policy.maxConnections = 2;
        server = std::make_unique<ServerFixture>(policy);
        TerminalClient first(server->port());
        TerminalClient second(server->port());
        QVERIFY(first.framesBeforeProbeAnswer().isEmpty());
        QVERIFY(second.framesBeforeProbeAnswer().isEmpty());
        TerminalClient third(server->port());
        QVERIFY(server->waitForLog(u"refused: 2 terminals are connected already"_s));
        QVERIFY(QTest::qWaitFor([&] { return !third.isConnected(); }, 10000));

        first.disconnect();
        QVERIFY(server->waitForLog(u"disconnected"_s));
        QVERIFY(QTest::qWaitFor([&] { return server->server().connectionCount() == 1; }, 10000));
        TerminalClient fourth(server->port());
        QVERIFY(fourth.framesBeforeProbeAnswer().isEmpty());
    }

    void addressesOutsideTheAllowedRangesAreRefused_data() {
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<bool>("served");
        QTest::newRow("another network") << "10.0.0.0/8" << false;
        QTest::newRow("loopback") << "10.0.0.0/8, 127.0.0.0/8" << true;
        QTest::newRow("this address alone") << "127.0.0.1" << true;
    }
    void addressesOutsideTheAllowedRangesAreRefused() {
        QFETCH(QString, allowed);
        QFETCH(bool, served);
        server::ServerPolicy policy;
        policy.allowed = *server::ParseAccessList(allowed);
        server = std::make_unique<ServerFixture>(policy);
        TerminalClient terminal(server->port());
        if (served) {
            QVERIFY(terminal.framesBeforeProbeAnswer().isEmpty());
            return;
        }
        QVERIFY(server->waitForLog(u"127.0.0.1 refused: not in the allowed addresses"_s));
        QVERIFY(QTest::qWaitFor([&] { return !terminal.isConnected(); }, 10000));
    }

    // "[::]" takes IPv4 terminals as well, known by their IPv4 address.
    void anyIpv6AddressTakesIpv4TerminalsToo() {
        server = std::make_unique<ServerFixture>();
        server::Server dualStack(server->target(), [](const QString&) {});
        QVERIFY(dualStack.listen(QHostAddress(u"::"_s), 0));
        TerminalClient terminal(dualStack.port());
        QVERIFY(terminal.framesBeforeProbeAnswer().isEmpty());
        QCOMPARE(dualStack.connectedTerminals().value(0).address, u"127.0.0.1"_s);
    }

    // A flood of connections from an address that may not connect logs one line, not one a
    // connection.
    void refusedFloodIsLoggedOnce() {
        server::ServerPolicy policy;
        policy.allowed = *server::ParseAccessList(u"10.0.0.0/8"_s);
        server = std::make_unique<ServerFixture>(policy);
        for (int i = 0; i < 100; ++i) {
            TerminalClient terminal(server->port());
            QVERIFY(QTest::qWaitFor([&] { return !terminal.isConnected(); }, 10000));
        }
        QCOMPARE(logLinesWith(*server, u"refused"_s), 1);
    }

    // Repeats of a line are counted and logged as one line each period; a line that was not
    // repeated for a whole period is logged at once again.
    void repeatedLinesAreSummedUpEachPeriod() {
        QStringList lines;
        server::SummarisedLog log([&lines](const QString& line) { lines << line; }, 200);
        for (int i = 0; i < 5; ++i) {
            log.add(u"10.1.1.1 refused: not in the allowed addresses"_s);
            log.add(u"10.2.2.2 refused: not in the allowed addresses"_s);
        }
        QCOMPARE(lines, (QStringList{u"10.1.1.1 refused: not in the allowed addresses"_s,
                                     u"10.2.2.2 refused: not in the allowed addresses"_s}));
        QVERIFY(QTest::qWaitFor([&] { return lines.size() == 4; }, 10000));
        lines.sort();
        QVERIFY2(lines[1].startsWith(u"10.1.1.1 refused: not in the allowed addresses (4 more "
                                     u"times since "_s),
                 qPrintable(lines.join(u'\n')));
        QVERIFY2(lines[3].startsWith(u"10.2.2.2 refused: not in the allowed addresses (4 more "
                                     u"times since "_s),
                 qPrintable(lines.join(u'\n')));
        // Two quiet periods: the lines are forgotten.
        QTest::qWait(1000);
        lines.clear();
        log.add(u"10.1.1.1 refused: not in the allowed addresses"_s);
        QCOMPARE(lines, QStringList{u"10.1.1.1 refused: not in the allowed addresses"_s});
    }

    // However many addresses are refused, what the log keeps counting is bounded.
    void manyAddressesAreSummedUpTogether() {
        QStringList lines;
        {
            server::SummarisedLog log([&lines](const QString& line) { lines << line; });
            for (int i = 0; i < 1000; ++i)
                log.add(u"10.0.%1.%2 refused: not in the allowed addresses"_s.arg(i / 256).arg(
                    i % 256));
            QCOMPARE(lines.size(), server::SummarisedLog::MaxLines);
        }
        QCOMPARE(lines.size(), server::SummarisedLog::MaxLines + 1);
        QVERIFY2(lines.last().startsWith(u"900 more lines left out since "_s),
                 qPrintable(lines.last()));
    }
};

QTEST_GUILESS_MAIN(TestServerBounds)
#include "test_server_bounds.moc"
