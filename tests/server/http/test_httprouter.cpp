#include "server/http/httprouter.h"

#include <QTest>

using namespace mvpda::server;
using namespace Qt::StringLiterals;

// The router answers each request from the route of its method and path, and says 404 or 405
// when there is none.
class TestHttpRouter : public QObject {
    Q_OBJECT

    HttpRouter router;

    static HttpRouter::Page says(const QString& what) {
        return [what](const HttpRequest& request) {
            QStringList params;
            for (auto it = request.params.cbegin(); it != request.params.cend(); ++it)
                params << it.key() + u'=' + it.value();
            params.sort();
            return HttpResponse{
                200, "text/plain", (what + u' ' + params.join(u',')).trimmed().toUtf8(), {}, {}};
        };
    }

private Q_SLOTS:
    void initTestCase() {
        router.get(u"/"_s, says(u"status"_s));
        router.get(u"/status"_s, says(u"status"_s));
        router.get(u"/export/{file}"_s, says(u"export"_s));
        router.add("POST", u"/api/v1/uploads/{kind}/taken"_s, says(u"taken"_s));
        router.get(u"/api/v1/uploads/{kind}"_s, says(u"rows"_s));
    }

    void routes_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer");
        QTest::newRow("exact") << QByteArray("GET") << u"/status"_s << 200 << u"status"_s;
        QTest::newRow("root") << QByteArray("GET") << u"/"_s << 200 << u"status"_s;
        QTest::newRow("head is get") << QByteArray("HEAD") << u"/status"_s << 200 << u"status"_s;
        QTest::newRow("a parameter") << QByteArray("GET") << u"/export/up_tt_buy.csv"_s << 200
                                     << u"export file=up_tt_buy.csv"_s;
        QTest::newRow("a parameter inside")
            << QByteArray("POST") << u"/api/v1/uploads/tt_buy/taken"_s << 200
            << u"taken kind=tt_buy"_s;
        QTest::newRow("another method of the path")
            << QByteArray("GET") << u"/api/v1/uploads/tt_buy/taken"_s << 405 << QString();
        QTest::newRow("no such path") << QByteArray("GET") << u"/nothing"_s << 404 << QString();
        QTest::newRow("an empty parameter")
            << QByteArray("GET") << u"/export/"_s << 404 << QString();
        QTest::newRow("a segment more")
            << QByteArray("GET") << u"/export/a/b"_s << 404 << QString();
        QTest::newRow("a trailing slash") << QByteArray("GET") << u"/status/"_s << 404 << QString();
    }
    void routes() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, answer);
        const HttpResponse response = router.route(HttpRequest{method, path});
        QCOMPARE(response.status, status);
        if (status == 200)
            QCOMPARE(QString::fromUtf8(response.body), answer);
    }
};

QTEST_GUILESS_MAIN(TestHttpRouter)
#include "test_httprouter.moc"
