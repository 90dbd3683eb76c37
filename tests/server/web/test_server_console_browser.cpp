/*
 * Checks the web console end to end. It starts the server program as a child process on a
 * temporary database with its demo data and adds a console user with the user command. It then
 * uploads purchases, stock counts and a print request from two terminal addresses, and runs a
 * Node.js script that drives Chromium through the console. The script receives the console's
 * address, the user, the password, the expected bar count and the second terminal's address
 * through environment variables. Its exit status and report decide the test, which is skipped when
 * Node.js, the script's puppeteer-core module or Chromium is missing.
 */
#include "link/base/catalogue.h"
#include "server/consolescript.h"
#include "server/servercommand.h"
#include "server/serverfixture.h"
#include "server/serverprogram.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

const QString Chromium = u"/usr/bin/chromium"_s;
const QString User = u"office"_s;
const QString Password = u"console-test-9f3k"_s;
// A second loopback address, so that the two clients count as two terminals.
const QHostAddress SecondTerminal(u"127.0.0.2"_s);

// The server program on an SQLite file with the demo data set, its web pages and its terminals'
// port on the loopback; killed as the test ends.
class ServerProgram {
public:
    explicit ServerProgram(const QString& database) {
        // Merged channels put the server's log and its errors into one stream, which
        // waitUntilListening reads.
        program_.setProcessChannelMode(QProcess::MergedChannels);
        // Port 0 on both listeners lets the system pick free ports; the ports actually chosen are
        // read back from the program's output.
        program_.start(QStringLiteral(MVPDA_SERVER_EXECUTABLE),
                       {u"--db"_s, database, u"--listen"_s, u"127.0.0.1:0"_s, u"--http"_s,
                        u"127.0.0.1:0"_s, u"--demo"_s});
    }
    ~ServerProgram() {
        program_.kill();
        program_.waitForFinished();
    }

    // False when the program did not start listening within 60 s.
    bool waitUntilListening() {
        // Static, so each pattern is compiled only once across calls.
        static const QRegularExpression web(u"web pages on (http://127\\.0\\.0\\.1:\\d+) "_s);
        static const QRegularExpression terminals(u"listening on 127\\.0\\.0\\.1:(\\d+)"_s);
        return QTest::qWaitFor(
                   [&] {
                       // Output is accumulated because the two lines may arrive in separate reads.
                       output_ += QString::fromUtf8(program_.readAll());
                       url_ = web.match(output_).captured(1);
                       port_ = quint16(terminals.match(output_).captured(1).toUInt());
                       // Stops waiting once both values are found or the program has exited; an
                       // exit before listening leaves port_ at 0, so the function returns false.
                       return (!url_.isEmpty() && port_ != 0) ||
                              program_.state() == QProcess::NotRunning;
                   },
                   60000) &&
               port_ != 0;
    }
    QString url() const { return url_; }
    quint16 port() const { return port_; }
    QString output() const { return output_; }

private:
    QProcess program_;
    QString output_;
    QString url_;
    quint16 port_ = 0;
};

// An upload as a terminal sends it, waiting for the probe's answer: the server stored it.
void upload(TerminalClient& terminal, const QString& table, const QList<QStringList>& rows) {
    // The kind's start, row and end codes are looked up by table name in the catalogue.
    const catalogue::Upload& kind = catalogue::UploadOf(table);
    terminal.send(kind.start, QString::number(rows.size()));
    for (const QStringList& row : rows)
        terminal.sendRow(kind.row, row);
    // The end frame's data equals its own code.
    terminal.send(kind.end, kind.end);
    // The frames are discarded; the call is made only for its wait.
    terminal.framesBeforeProbeAnswer();
}

QStringList purchase(const QString& item, const QString& count) {
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    // Seven fields, where the amount is the count times 10000, so a count of 3 gives "30000".
    return {today, u"1001"_s, item, u"0"_s, u"10000"_s, count, u"%1"_s.arg(count.toInt() * 10000)};
}

QStringList stockCount(const QString& item, const QString& counted) {
    // The time is the current moment to the second, in yyyy-MM-dd hh:mm:ss form.
    return {item, QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s), counted};
}

} // namespace

class TestServerConsoleBrowser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The scenario of tests/server/web/console/console.mjs in a real Chromium, against the
    // server program: two terminals' purchases of today, a stock count and a print request.
    void anOfficeManagerWorksThroughTheConsole() {
        const QString node = QStandardPaths::findExecutable(u"node"_s);
        const QString script = QStringLiteral(MVPDA_CONSOLE_SCRIPT);
        if (node.isEmpty() ||
            !QFileInfo::exists(QFileInfo(script).dir().filePath(u"node_modules/puppeteer-core"_s)))
            QSKIP("needs Node.js and the console's test tools (scripts/setup.sh installs them)");
        if (!QFileInfo(Chromium).isExecutable())
            QSKIP("needs Chromium (Debian package chromium) to drive the console");
        // program is declared after dir, so the server is killed before the directory holding its
        // database is removed.
        QTemporaryDir dir;
        const QString database = dir.filePath(u"server.db"_s);
        ServerProgram program(database);
        QVERIFY2(program.waitUntilListening(), qPrintable(program.output()));
        // A second process adds the user to the same file while the server is running.
        const ServerCommand added = RunServerCommand(
            {u"user"_s, u"add"_s, User, u"--db"_s, database}, (Password + u'\n').toUtf8());
        QVERIFY2(added.exitCode == 0, added.errors.constData());
        {
            TerminalClient first(program.port());
            TerminalClient second(program.port(), SecondTerminal);
            QVERIFY(first.isConnected() && second.isConnected());
            upload(first, u"tt_buy"_s,
                   {purchase(u"220001"_s, u"3"_s), purchase(u"8801001005313"_s, u"2"_s)});
            upload(second, u"tt_buy"_s, {purchase(u"220002"_s, u"1"_s)});
            upload(first, u"tt_st"_s,
                   {stockCount(u"220001"_s, u"30"_s), stockCount(u"210003"_s, u"6"_s)});
            upload(first, u"tt_barprint"_s, {{u"220001"_s}});
        }

        QProcess scenario;
        scenario.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"MVPDA_CONSOLE_URL"_s, program.url());
        environment.insert(u"MVPDA_CONSOLE_USER"_s, User);
        environment.insert(u"MVPDA_CONSOLE_PASSWORD"_s, Password);
        // A bar per terminal and hour that sent rows: both terminals, this hour.
        environment.insert(u"MVPDA_CONSOLE_BARS"_s, u"2"_s);
        environment.insert(u"MVPDA_CONSOLE_TERMINAL"_s, SecondTerminal.toString());
        scenario.setProcessEnvironment(environment);
        scenario.start(node, {script});
        QVERIFY(scenario.waitForStarted());
        // Waits up to four minutes for the script to finish.
        QVERIFY(QTest::qWaitFor([&] { return scenario.state() == QProcess::NotRunning; }, 240000));
        const QString report = QString::fromUtf8(scenario.readAll());
        // Whole, as a failure's message is cut short.
        if (scenario.exitStatus() != QProcess::NormalExit || scenario.exitCode() != 0)
            qWarning("%s\n%s", qPrintable(report), qPrintable(program.output()));
        // Both a normal exit with code 0 and the "all steps passed" line in the report are
        // required.
        QVERIFY(scenario.exitStatus() == QProcess::NormalExit && scenario.exitCode() == 0);
        QVERIFY2(report.contains(u"all steps passed"_s), qPrintable(report));
    }
};

QTEST_GUILESS_MAIN(TestServerConsoleBrowser)
#include "test_server_console_browser.moc"
