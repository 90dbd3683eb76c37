/*
 * Tests the server's HTTP API against the fixture's database. ApiSite puts the API routes on a
 * local port of their own, with a token check backed by two stored tokens: one may write and one
 * may only read. Terminal clients upload purchases over the terminal protocol through buy, and the
 * tests read them back through the API. The tests cover conformance to the OpenAPI document using
 * a Node.js script, cursor paging with taken marks while twenty terminals upload, token refusal,
 * CP949 CSV masters, and choosing a workbook sheet.
 */
#include "server/api/apiroutes.h"
#include "server/apicheck.h"
#include "server/data/apitokens.h"
#include "server/data/pagedatabase.h"
#include "server/http/httpserver.h"
#include "server/httpfetch.h"
#include "server/office/workbooks.h"
#include "server/serverfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// The server's API on a port of its own, over the fixture's database, with a token that may
// write and one that may only read.
class ApiSite {
public:
    // The initialisers run in member declaration order, so tokens_ is built after reads_ and
    // writes_; moving those members would hand it unbuilt databases.
    explicit ApiSite(ServerFixture& fixture)
        : reads_(fixture.target(), [](const QString&) {}),
          writes_(
              fixture.target(), [](const QString&) {}, true),
          tokens_(reads_, writes_) {
        server::HttpRouter router;
        server::AddApiRoutes(router, {reads_, writes_, &fixture.server()});
        http_ = std::make_unique<server::HttpServer>(
            std::move(router), [](const QString&) {}, server::AccessList());
        // Unknown tokens get no grant, which the API answers with 401. Known ones carry their name
        // and read-only flag into the request.
        http_->setTokenCheck([this](const QByteArray& token) -> std::optional<server::HttpGrant> {
            const std::optional<server::ApiToken> known = tokens_(token);
            if (!known)
                return std::nullopt;
            return server::HttpGrant{known->name, known->readOnly};
        });
        // A constructor cannot use QVERIFY, so a failure to listen or to store a token aborts the
        // whole run with qFatal.
        if (!http_->listen(QHostAddress::LocalHost, 0))
            qFatal("the API cannot listen");
        const QDateTime now = QDateTime::currentDateTime();
        // The third argument is the read-only flag: office may write and viewer may only read.
        // Each call fills in the generated token.
        if (server::AddApiToken(fixture.db(), u"office"_s, false, now, writeToken_) !=
                server::ApiTokenAdded::Added ||
            server::AddApiToken(fixture.db(), u"viewer"_s, true, now, readToken_) !=
                server::ApiTokenAdded::Added)
            qFatal("cannot add the API tokens");
    }

    QString url() const { return http_->url(); }
    const QByteArray& writeToken() const { return writeToken_; }
    const QByteArray& readToken() const { return readToken_; }

private:
    server::PageDatabase reads_;
    server::PageDatabase writes_;
    server::ApiTokenCheck tokens_;
    std::unique_ptr<server::HttpServer> http_;
    QByteArray writeToken_;
    QByteArray readToken_;
};

// One upload is a count frame, then one row frame per code with the same fixed fields, then a
// closing frame.
void buy(TerminalClient& terminal, const QStringList& codes) {
    terminal.send(u"x26"_s, QString::number(codes.size()));
    for (const QString& code : codes)
        terminal.sendRow(u"x28"_s, {u"2026-03-02"_s, u"000101"_s, code, u"0"_s, u"3300"_s, u"12"_s,
                                    u"39600"_s, u"3600"_s, u"3300"_s, u"4480"_s, u"0"_s, u"0"_s});
    terminal.send(u"x27"_s, u"x27"_s);
}

// A body that is not a JSON object yields an empty object, so the value lookups on it come back
// empty.
QJsonObject json(const Fetched& fetched) {
    return QJsonDocument::fromJson(fetched.body).object();
}

} // namespace

class TestServerApi : public QObject {
    Q_OBJECT
    QNetworkAccessManager network;

private Q_SLOTS:
    // Node.js validates the OpenAPI document, calls every route it describes and checks each
    // answer against it.
    void everyAnswerIsAsTheDocumentSays() {
        const QString node = QStandardPaths::findExecutable(u"node"_s);
        // Node.js is required; without it the test fails rather than being skipped.
        QVERIFY2(!node.isEmpty(), "Node.js is not installed (scripts/setup.sh installs it)");
        ServerFixture fixture;
        ApiSite api(fixture);
        TerminalClient terminal(fixture.port());
        buy(terminal, {u"8801043001014"_s, u"8801121001034"_s});
        terminal.framesBeforeProbeAnswer();

        QProcess check;
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(node,
                    {QStringLiteral(MVPDA_API_CHECK_SCRIPT), api.url(),
                     QString::fromLatin1(api.writeToken()), QString::fromLatin1(api.readToken())});
        QVERIFY(check.waitForStarted());
        // The server answers on this thread's event loop while the check runs.
        QVERIFY(QTest::qWaitFor([&] { return check.state() == QProcess::NotRunning; }, 120000));
        const QString output = QString::fromUtf8(check.readAll());
        QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0,
                 qPrintable(output));
        QVERIFY2(output.contains(u"all checks passed"_s), qPrintable(output));
    }

    // An office script pulls the purchases page by page and marks them taken while twenty
    // terminals upload: it gets every row once.
    void anOfficeScriptGetsEveryRowOnceWhileTerminalsUpload() {
        // 20 terminals × 3 uploads × 4 codes gives the 240 rows the office script must see exactly
        // once.
        constexpr int Terminals = 20;
        constexpr int Uploads = 3;
        constexpr int Codes = 4;
        ServerFixture fixture;
        ApiSite api(fixture);
        const QList<QPair<QByteArray, QByteArray>> token{
            {"Authorization", "Bearer " + api.writeToken()}};
        const QList<QPair<QByteArray, QByteArray>> tokenJson =
            token + QList<QPair<QByteArray, QByteArray>>{{"Content-Type", "application/json"}};
        QStringList seen;
        QString cursor = u"0"_s;
        // Fetches seven rows after the cursor, records them, moves the cursor and marks everything
        // up to it taken. It returns true only if both calls succeed and the page says more rows
        // follow, which is what ends the drain loop below.
        const auto pull = [&] {
            const Fetched page = Send(
                network, "GET",
                QUrl(api.url() + u"/api/v1/uploads/tt_buy?limit=7&after="_s + cursor), {}, token);
            if (page.status != 200)
                return false;
            const QJsonObject rows = json(page);
            for (const QJsonValue row : rows.value(u"rows"_s).toArray())
                seen << row[u"terminal"_s].toString() + u'/' + row[u"item_cd"_s].toString();
            cursor = rows.value(u"cursor"_s).toString();
            const Fetched taken =
                Send(network, "POST", QUrl(api.url() + u"/api/v1/uploads/tt_buy/taken"_s),
                     QJsonDocument(QJsonObject{{u"cursor"_s, cursor}}).toJson(), tokenJson);
            return taken.status == 200 && rows.value(u"more"_s).toBool();
        };

        std::vector<std::unique_ptr<TerminalClient>> terminals;
        for (int t = 0; t < Terminals; ++t)
            terminals.push_back(std::make_unique<TerminalClient>(
                fixture.port(), QHostAddress(u"127.0.0.%1"_s.arg(t + 2))));
        for (int upload = 0; upload < Uploads; ++upload) {
            for (int t = 0; t < Terminals; ++t) {
                QStringList codes;
                for (int c = 0; c < Codes; ++c)
                    codes << u"88%1%2%3"_s.arg(qint64(t), 2, 10, QChar(u'0')).arg(upload).arg(c);
                buy(*terminals[std::size_t(t)], codes);
                // A pull after each upload interleaves office paging with terminal writes.
                pull();
            }
        }
        for (auto& terminal : terminals) {
            terminal->framesBeforeProbeAnswer();
            pull();
        }
        // Drains what is left, capped at a thousand pages so a cursor that never ends cannot hang
        // the test.
        for (int page = 0; page < 1000 && pull(); ++page) {
        }
        QCOMPARE(seen.size(), Terminals * Uploads * Codes);
        // Equal sizes of the list and its set mean no row was returned twice; the null count below
        // means every row was marked taken.
        QCOMPARE(QSet<QString>(seen.begin(), seen.end()).size(), seen.size());
        QCOMPARE(fixture.count(u"up_tt_buy"_s, u"office_taken_at is null"_s), 0);
    }

    void tokensAreNeededAndReadOnlyOnesCannotWrite() {
        ServerFixture fixture;
        ApiSite api(fixture);
        const QUrl status(api.url() + u"/api/v1/status"_s);
        // With no token the status call is refused with 401, and with the read-only token it
        // succeeds.
        QCOMPARE(Send(network, "GET", status).status, 401);
        QCOMPARE(Send(network, "GET", status, {}, {{"Authorization", "Bearer " + api.readToken()}})
                     .status,
                 200);
        const Fetched refused =
            Send(network, "PUT", QUrl(api.url() + u"/api/v1/masters/mm_com"_s),
                 "com_cd,com_nm\n900001,상사\n",
                 {{"Authorization", "Bearer " + api.readToken()}, {"Content-Type", "text/csv"}});
        // The read-only token's write is refused with 403 and leaves no row behind.
        QCOMPARE(refused.status, 403);
        QCOMPARE(fixture.count(u"mm_com"_s, u"com_cd = '900001'"_s), 0);
    }

    // A master put through the API in CP949, as a Korean spreadsheet saves CSV, is what the
    // terminals download next.
    void aMasterPutInCp949IsStored() {
        ServerFixture fixture;
        ApiSite api(fixture);
        const QByteArray csv =
            QStringEncoder("CP949").encode(u"거래처코드,거래처명\n900001,한글 상사\n"_s);
        const Fetched stored =
            Send(network, "PUT", QUrl(api.url() + u"/api/v1/masters/mm_com?mode=merge"_s), csv,
                 {{"Authorization", "Bearer " + api.writeToken()}, {"Content-Type", "text/csv"}});
        QVERIFY2(stored.status == 200, stored.body.constData());
        QCOMPARE(json(stored).value(u"added"_s).toInt(), 1);
        QCOMPARE(fixture.rows(u"mm_com"_s, {u"com_nm"_s}).value(0), QStringList{u"한글 상사"_s});
    }

    // A workbook as the office keeps it: a sheet of notes first, the vendors on the next.
    void aWorkbookPutWithItsSheet() {
        ServerFixture fixture;
        ApiSite api(fixture);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"vendors.xlsx"_s);
        QVERIFY(test::WriteVendorWorkbook(file));
        QFile workbook(file);
        QVERIFY(workbook.open(QIODevice::ReadOnly));
        const QByteArray body = workbook.readAll();
        const QList<QPair<QByteArray, QByteArray>> headers{
            {"Authorization", "Bearer " + api.writeToken()},
            {"Content-Type", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"}};
        const QString masters = api.url() + u"/api/v1/masters/mm_com"_s;

        const Fetched firstSheet = Send(network, "PUT", QUrl(masters), body, headers);
        // The first sheet holds notes, so putting the workbook without naming a sheet is rejected
        // with 422.
        QCOMPARE(firstSheet.status, 422);
        QUrlQuery sheet;
        // QUrlQuery encodes the Korean sheet name into the URL.
        sheet.addQueryItem(u"sheet"_s, u"거래처 목록"_s);
        QUrl named(masters);
        named.setQuery(sheet);
        const Fetched stored = Send(network, "PUT", named, body, headers);
        QVERIFY2(stored.status == 200, stored.body.constData());
        QCOMPARE(fixture.rows(u"mm_com"_s, {u"com_cd"_s, u"com_nm"_s}),
                 (QList<QStringList>{{u"900001"_s, u"엑셀 상사"_s}}));
    }
};

QTEST_MAIN(TestServerApi)
#include "test_server_api.moc"
