/*
 * Drives the server's web price lookup from a terminal. A question frame x66 carries item, size
 * and area; the server asks a fake HTTP price service at its policy's URL and answers with x68,
 * one row frame per price and x67, whose data says ok for fresh prices, old for prices kept from
 * before and xx for none. Every fresh answer is stored as the known prices of its question and
 * read back through FindKnownPrices. init builds a new fake service and a server pointed at it for
 * each test, so no test sees another's stored prices or requests.
 */
#include "server/fakepriceservice.h"
#include "server/serverfixture.h"

#include "server/data/knownprices.h"
#include "server/prices/serviceprices.h"

#include <QTest>

#include <memory>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

const QString Item = u"8801047001053"_s;
// A single EOT character; ask ends each field with it, the last one too.
const QString Eot{QLatin1Char(EOT)};

// What the terminal got: the shops of the rows, in order, and the data of the end frame.
struct PriceAnswer {
    QStringList shops;
    QString end;
    QList<QStringList> rows;
};

// Sends the question and collects frames up to x67; every frame between the first and the last is
// a price row whose first field is its shop. Without an x68 head it returns the single shop <no
// answer>, so any comparison of shops fails visibly.
PriceAnswer ask(TerminalClient& terminal, const QString& size = u"51-100"_s,
                const QString& area = u"서울"_s) {
    terminal.send(u"x66"_s, Item + Eot + size + Eot + area + Eot);
    const QList<Frame> frames = terminal.framesUntil(u"x67"_s);
    PriceAnswer answer;
    if (frames.size() < 2 || frames.first().code != u"x68"_s)
        return {{u"<no answer>"_s}, {}, {}};
    for (const Frame& row : frames.mid(1, frames.size() - 2)) {
        answer.rows << Fields(row);
        answer.shops << Fields(row).value(0);
    }
    answer.end = frames.last().data;
    return answer;
}

// The row the server is expected to send for one shop: 12 fields, the sale price 500 above the buy
// price, so 1900 gives 2400.
QStringList expectedRow(const QString& shop, int buyPrice) {
    return {shop,
            u"마트 "_s + shop,
            Item,
            u"햇반 210g"_s,
            u"2026-12-01"_s,
            QString::number(buyPrice),
            u"24"_s,
            QString::number(buyPrice + 500),
            u"1"_s,
            u"0"_s,
            u"서울"_s,
            u"51-100"_s};
}

// The same question ask sends by default, so knownShops reads what those questions stored.
const server::WebPriceQuery Asked{Item, u"51-100"_s, u"서울"_s};

} // namespace

Q_DECLARE_METATYPE(server::WebPriceQuery)

class TestServerWebPrices : public QObject {
    Q_OBJECT
    std::unique_ptr<FakePriceService> service;
    std::unique_ptr<ServerFixture> server;

    // The shops of the rows kept for Asked, in the order of the kept rows; empty when nothing is
    // kept.
    QStringList knownShops() {
        QStringList shops;
        if (const auto known = server::FindKnownPrices(server->db(), Asked))
            for (const QStringList& row : known->rows)
                shops << row.first();
        return shops;
    }

private Q_SLOTS:
    // A fresh fake service and a server whose policy points at its URL, for every test.
    void init() {
        service = std::make_unique<FakePriceService>();
        server::ServerPolicy policy;
        policy.webPrices.url = service->url();
        server = std::make_unique<ServerFixture>(policy);
    }
    void cleanup() {
        server.reset();
        service.reset();
    }

    void freshPricesAreAnsweredAndKeptForWhenTheServiceIsDown() {
        service->response = HttpAnswer(
            200, PricesBody({PriceRecord(u"W1"_s, Item, 1900), PriceRecord(u"W2"_s, Item, 1800)}));
        TerminalClient terminal(server->port());
        const PriceAnswer fresh = ask(terminal);
        QCOMPARE(fresh.shops, (QStringList{u"W1"_s, u"W2"_s}));
        QCOMPARE(fresh.rows.first(), expectedRow(u"W1"_s, 1900));
        QCOMPARE(fresh.end, u"ok"_s);
        // The area is sent percent-encoded as UTF-8; item and size go as they are.
        QCOMPARE(
            service->targets(),
            QStringList{u"/api/prices?item=8801047001053&size=51-100&area=%EC%84%9C%EC%9A%B8"_s});
        // Waiting for the log lets the server finish storing before knownShops reads the database.
        QVERIFY(server->waitForLog(u"2 from the service"_s));
        QCOMPARE(knownShops(), (QStringList{u"W1"_s, u"W2"_s}));

        // With the service stopped the same rows come from what was kept, ending old instead of
        // ok.
        service->stop();
        const PriceAnswer old = ask(terminal);
        QCOMPARE(old.rows, fresh.rows);
        QCOMPARE(old.end, u"old"_s);
        QVERIFY(server->waitForLog(u"answered the 2 last known"_s));

        // Another question has nothing kept.
        QCOMPARE(ask(terminal, u"0-50"_s).end, u"xx"_s);
        QVERIFY(server->waitForLog(u"answered none"_s));
    }

    void allSizesAndRegionsAreLeftOutOfTheQuestion() {
        service->response = HttpAnswer(200, PricesBody({PriceRecord(u"W1"_s, Item, 1900)}));
        TerminalClient terminal(server->port());
        // Empty size and area are left out of the request entirely, not sent as empty parameters.
        QCOMPARE(ask(terminal, {}, {}).shops, QStringList{u"W1"_s});
        QCOMPARE(service->targets(), QStringList{u"/api/prices?item=8801047001053"_s});
    }

    // The service knowing no prices is an answer too: the prices kept before are forgotten.
    void noPricesFromTheServiceForgetsTheKeptOnes() {
        // K1 is stored first so the empty answer has something to forget.
        QVERIFY(server::StoreKnownPrices(server->db(), Asked, {expectedRow(u"K1"_s, 1000)},
                                         QDateTime::currentDateTime()));
        service->response = HttpAnswer(200, PricesBody({}));
        TerminalClient terminal(server->port());
        QCOMPARE(ask(terminal).end, u"xx"_s);
        QVERIFY(server->waitForLog(u"0 from the service"_s));
        QCOMPARE(knownShops(), QStringList{});
    }

    void brokenAnswersGiveTheLastKnownPrices_data() {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("logged");
        // Every broken row below differs from a valid PriceRecord in one member only.
        const auto body = [](const QJsonObject& record) {
            return HttpAnswer(200, PricesBody({record}));
        };
        QJsonObject priceAsText = PriceRecord(u"W1"_s, Item, 1900);
        priceAsText[u"buy_pp"_s] = u"1900"_s;
        QJsonObject fraction = PriceRecord(u"W1"_s, Item, 1900);
        fraction[u"sale_pp"_s] = 1900.5;
        QJsonObject noDate = PriceRecord(u"W1"_s, Item, 1900);
        noDate.remove(u"buy_dt"_s);
        QJsonObject frameBreaker = PriceRecord(u"W1"_s, Item, 1900);
        // EOT ends the terminal's fields, so a name holding it must be refused.
        frameBreaker[u"item_nm"_s] = u"햇반\u0004\u0003"_s;
        QJsonObject badFlag = PriceRecord(u"W1"_s, Item, 1900);
        badFlag[u"tax_fg"_s] = 1;
        // i runs 0 to 500 inclusive: 501 records, one over the limit.
        QList<QJsonObject> tooMany;
        for (int i = 0; i <= 500; ++i)
            tooMany << PriceRecord(u"W%1"_s.arg(i), Item, 1000 + i);

        QTest::newRow("HTTP 500") << HttpAnswer(500, "{}") << u"HTTP status 500"_s;
        QTest::newRow("not JSON") << HttpAnswer(200, "<html>busy</html>") << u"not JSON"_s;
        QTest::newRow("no price list") << HttpAnswer(200, R"({"prices": 3})") << u"no \"prices\""_s;
        QTest::newRow("price as text") << body(priceAsText) << u"buy_pp is not a whole number"_s;
        QTest::newRow("price with a fraction") << body(fraction) << u"sale_pp is not"_s;
        QTest::newRow("member missing") << body(noDate) << u"buy_dt is missing"_s;
        QTest::newRow("frame characters in a name")
            << body(frameBreaker) << u"item_nm holds a control character"_s;
        QTest::newRow("flag as number") << body(badFlag) << u"tax_fg is not"_s;
        QTest::newRow("another item")
            << body(PriceRecord(u"W1"_s, u"8800000000000"_s, 1900)) << u"not the item asked"_s;
        QTest::newRow("another region")
            << body(PriceRecord(u"W1"_s, Item, 1900, u"부산"_s)) << u"not the region asked"_s;
        QTest::newRow("another size")
            << body(PriceRecord(u"W1"_s, Item, 1900, u"서울"_s, u"0-50"_s))
            << u"not the size asked"_s;
        QTest::newRow("more than 500 prices")
            << HttpAnswer(200, PricesBody(tooMany)) << u"501 prices, more than 500"_s;
        // A 10 MiB body against the 1048576-byte limit, once with the false third argument the row
        // names without a length, once with it announced.
        QTest::newRow("10 MB without a length")
            << HttpAnswer(200, QByteArray(10 * 1024 * 1024, ' '), false)
            << u"an answer of more than 1048576 bytes"_s;
        QTest::newRow("10 MB announced") << HttpAnswer(200, QByteArray(10 * 1024 * 1024, ' '))
                                         << u"an answer of more than 1048576 bytes"_s;
    }
    void brokenAnswersGiveTheLastKnownPrices() {
        QFETCH(QByteArray, response);
        QFETCH(QString, logged);
        // K1 is kept first; each broken answer must leave it in place and answer it as old.
        QVERIFY(server::StoreKnownPrices(server->db(), Asked, {expectedRow(u"K1"_s, 1000)},
                                         QDateTime::currentDateTime()));
        service->response = response;
        TerminalClient terminal(server->port());
        const PriceAnswer answer = ask(terminal);
        QCOMPARE(answer.shops, QStringList{u"K1"_s});
        QCOMPARE(answer.end, u"old"_s);
        // On failure the whole server log is printed.
        QVERIFY2(server->waitForLog(logged), qPrintable(server->log().join(u'\n')));
        QVERIFY(server->logHas(u"answered the 1 last known"_s));
        QCOMPARE(knownShops(), QStringList{u"K1"_s});
    }

    void slowServiceDelaysNeitherThisTerminalNorAnother() {
        service->response = HttpAnswer(200, PricesBody({PriceRecord(u"W1"_s, Item, 1900)}));
        // The service takes 5 s to answer; the xx answer below shows the server does not wait that
        // long.
        service->delayMs = 5000;
        TerminalClient asking(server->port());
        // A second terminal from another address checks the server still serves others while the
        // request is pending.
        TerminalClient other(server->port(), QHostAddress(u"127.0.0.2"_s));
        asking.send(u"x66"_s, Item + Eot + u"51-100"_s + Eot + u"서울"_s + Eot);
        // Waits until the request has reached the service, so the checks below run while it is
        // still pending.
        QVERIFY(QTest::qWaitFor([&] { return !service->targets().isEmpty(); }, 5000));
        // No frames before the probe's answer means the other terminal is served at once.
        QVERIFY(other.framesBeforeProbeAnswer().isEmpty());
        QVERIFY(!asking.received().contains("x67"));

        const QList<Frame> frames = asking.framesUntil(u"x67"_s);
        // Answered within the server's own budget: the service has not answered yet.
        QCOMPARE(service->answersSent(), 0);
        QCOMPARE(frames.last().data, u"xx"_s);

        // The late answer is kept for the next question.
        QVERIFY(
            QTest::qWaitFor([&] { return server->logHas(u"too late for the answer"_s); }, 10000));
        // The late answer is stored, so the next question, again facing the 5 s delay, gets W1
        // from the kept prices and ends old.
        QCOMPARE(knownShops(), QStringList{u"W1"_s});
        const PriceAnswer next = ask(asking);
        QCOMPARE(next.shops, QStringList{u"W1"_s});
        QCOMPARE(next.end, u"old"_s);
    }

    void framesAfterTheQuestionKeepTheirOrder() {
        service->response = HttpAnswer(200, PricesBody({PriceRecord(u"W1"_s, Item, 1900)}));
        // 300 ms keeps the service's answer pending while the probe is sent.
        service->delayMs = 300;
        TerminalClient terminal(server->port());
        terminal.send(u"x66"_s, Item + Eot + u"51-100"_s + Eot + u"서울"_s + Eot);
        QStringList codes;
        for (const Frame& frame : terminal.framesBeforeProbeAnswer())
            codes << frame.code;
        // The one row frame carries x66; the probe's answer comes only after x67, so later frames
        // never overtake the price answer.
        QCOMPARE(codes, (QStringList{u"x68"_s, u"x66"_s, u"x67"_s}));
    }

    // The terminal's text cannot add parameters or leave the service's path.
    void questionIsEncodedIntoTheAddress_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<server::WebPriceQuery>("query");
        QTest::addColumn<QString>("url");
        // The base's trailing slash gives no double slash before prices.
        QTest::newRow("base with a slash")
            << u"http://prices.example/v1/"_s << server::WebPriceQuery{Item, {}, {}}
            << u"http://prices.example/v1/prices?item=8801047001053"_s;
        // The base's own query comes first, still encoded, and item follows it.
        QTest::newRow("base with a query")
            << u"http://prices.example/v1?key=a%26b"_s << server::WebPriceQuery{Item, {}, {}}
            << u"http://prices.example/v1/prices?key=a%26b&item=8801047001053"_s;
        // &, =, #, +, space and / in the fields are percent-encoded, so the item cannot add a size
        // parameter and the area cannot leave the path with ../.
        QTest::newRow("delimiters in the fields")
            << u"https://prices.example:8443"_s
            << server::WebPriceQuery{u"88&size=1#x"_s, u"0-50"_s, u"a+b c/../"_s}
            << u"https://prices.example:8443/prices?item=88%26size%3D1%23x&size=0-50&"
               "area=a%2Bb%20c%2F..%2F"_s;
    }
    void questionIsEncodedIntoTheAddress() {
        QFETCH(QString, base);
        QFETCH(server::WebPriceQuery, query);
        QFETCH(QString, url);
        QCOMPARE(server::ServicePricesUrl(QUrl(base), query).toString(QUrl::FullyEncoded), url);
    }

    void questionsThatCannotBeAskedGetNone_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("logged");
        // Three EOTs alone: item, size and area are all empty.
        QTest::newRow("no item") << Eot + Eot + Eot << u"no item"_s;
        // The area in the size's place is refused because that field is not a range.
        QTest::newRow("region where the size belongs")
            << Item + Eot + u"서울"_s + Eot + u"51-100"_s + Eot << u"not a range"_s;
        // 200 digits are no barcode.
        QTest::newRow("endless item") << QString(200, u'8') + Eot + Eot + Eot << u"no barcode"_s;
    }
    void questionsThatCannotBeAskedGetNone() {
        QFETCH(QString, data);
        QFETCH(QString, logged);
        TerminalClient terminal(server->port());
        terminal.send(u"x66"_s, data);
        const QList<Frame> frames = terminal.framesUntil(u"x67"_s);
        // Only x68 and x67 come back, the end reading xx, and the service is never asked.
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames.last().data, u"xx"_s);
        QVERIFY(server->waitForLog(logged));
        QCOMPARE(service->targets(), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestServerWebPrices)
#include "test_server_webprices.moc"
