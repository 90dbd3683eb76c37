/*
 * Builds one route table in initTestCase and routes bare requests through it, checking the status,
 * which page ran, the access a route declares and the refusals. Every page comes from says, which
 * answers with its own tag and the path parameters it was given, so the body shows both which
 * route matched and what it captured. Refusals are checked for their Allow header, and for API
 * paths for a JSON body with an error code.
 */
#include "server/http/httprouter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace mvpda::server;
using namespace Qt::StringLiterals;

// The router answers each request from the route of its method and path, and says 404 or 405
// when there is none.
class TestHttpRouter : public QObject {
    Q_OBJECT

    HttpRouter router;

    static HttpRouter::Page says(const QString& what) {
        // The parameters are sorted so the body does not depend on their stored order; trimmed()
        // drops the trailing space when there are none, giving "status", not "status ".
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
    // Runs once before all tests, so every row shares these routes.
    void initTestCase() {
        router.get(u"/"_s, says(u"status"_s));
        router.get(u"/status"_s, says(u"status"_s));
        router.get(u"/export/{file}"_s, says(u"export"_s));
        // A parameter may sit in the middle of a path.
        router.add("POST", u"/api/v1/uploads/{kind}/taken"_s, says(u"taken"_s));
        // get without an access leaves a route Open, as the /status row of routesSayWhoMayCallThem
        // expects.
        router.get(u"/api/v1/uploads/{kind}"_s, says(u"rows"_s), HttpAccess::Read);
        router.add("PUT", u"/api/v1/masters/{table}"_s, says(u"master"_s), HttpAccess::Write);
        router.add("DELETE", u"/api/v1/masters/{table}"_s, says(u"gone"_s), HttpAccess::Write);
    }

    void routes_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer");
        QTest::newRow("exact") << QByteArray("GET") << u"/status"_s << 200 << u"status"_s;
        QTest::newRow("root") << QByteArray("GET") << u"/"_s << 200 << u"status"_s;
        // A HEAD is answered by the GET route of the path.
        QTest::newRow("head is get") << QByteArray("HEAD") << u"/status"_s << 200 << u"status"_s;
        QTest::newRow("a parameter") << QByteArray("GET") << u"/export/up_tt_buy.csv"_s << 200
                                     << u"export file=up_tt_buy.csv"_s;
        QTest::newRow("a parameter inside")
            << QByteArray("POST") << u"/api/v1/uploads/tt_buy/taken"_s << 200
            << u"taken kind=tt_buy"_s;
        // The path has only a POST route, so GET gets 405 rather than 404.
        QTest::newRow("another method of the path")
            << QByteArray("GET") << u"/api/v1/uploads/tt_buy/taken"_s << 405 << QString();
        QTest::newRow("no such path") << QByteArray("GET") << u"/nothing"_s << 404 << QString();
        // {file} matches exactly one non-empty segment, so both an empty one and two segments give
        // 404.
        QTest::newRow("an empty parameter")
            << QByteArray("GET") << u"/export/"_s << 404 << QString();
        QTest::newRow("a segment more")
            << QByteArray("GET") << u"/export/a/b"_s << 404 << QString();
        // A trailing slash makes a different path; nothing normalises it.
        QTest::newRow("a trailing slash") << QByteArray("GET") << u"/status/"_s << 404 << QString();
        QTest::newRow("put") << QByteArray("PUT") << u"/api/v1/masters/mm_items"_s << 200
                             << u"master table=mm_items"_s;
        QTest::newRow("delete") << QByteArray("DELETE") << u"/api/v1/masters/mm_items"_s << 200
                                << u"gone table=mm_items"_s;
        // PATCH on a path that has routes is 405; on a path without routes it is 501.
        QTest::newRow("an unknown method of a path")
            << QByteArray("PATCH") << u"/api/v1/masters/mm_items"_s << 405 << QString();
        QTest::newRow("an unknown method elsewhere")
            << QByteArray("PATCH") << u"/nothing"_s << 501 << QString();
    }
    void routes() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, answer);
        const HttpResponse response = router.route(HttpRequest{method, path});
        QCOMPARE(response.status, status);
        // The body is compared only for 200; refusals have their own tests below.
        if (status == 200)
            QCOMPARE(QString::fromUtf8(response.body), answer);
    }

    void routesSayWhoMayCallThem_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<HttpAccess>("access");
        QTest::newRow("a page") << QByteArray("GET") << u"/status"_s << HttpAccess::Open;
        QTest::newRow("reading") << QByteArray("GET") << u"/api/v1/uploads/tt_buy"_s
                                 << HttpAccess::Read;
        // HEAD takes the access of the GET route.
        QTest::newRow("head of reading")
            << QByteArray("HEAD") << u"/api/v1/uploads/tt_buy"_s << HttpAccess::Read;
        QTest::newRow("writing") << QByteArray("PUT") << u"/api/v1/masters/mm_items"_s
                                 << HttpAccess::Write;
    }
    void routesSayWhoMayCallThem() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(HttpAccess, access);
        // match finds the route and its access without running the page.
        const HttpRouter::Match found = router.match(method, path);
        QVERIFY(found.page);
        QCOMPARE(found.access, access);
    }

    void methodNotAllowedNamesThePathsMethods_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("allow");
        QTest::newRow("get of a master")
            << QByteArray("GET") << u"/api/v1/masters/mm_items"_s << QByteArray("PUT, DELETE");
        QTest::newRow("post of a page")
            << QByteArray("POST") << u"/status"_s << QByteArray("GET, HEAD");
    }
    void methodNotAllowedNamesThePathsMethods() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, allow);
        const HttpResponse response = router.route(HttpRequest{method, path});
        QCOMPARE(response.status, 405);
        QCOMPARE(response.headers, (QList<QPair<QByteArray, QByteArray>>{{"Allow", allow}}));
    }

    // A program calling the API reads its refusals as JSON; a browser gets a page.
    void refusalsOfTheApiAreJson_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("error");
        // In these rows, paths under /api/v1/ get JSON refusals, while /nothing gets a text page.
        QTest::newRow("no such route")
            << QByteArray("GET") << u"/api/v1/nothing"_s << 404 << QByteArray("not-found");
        QTest::newRow("another method") << QByteArray("GET") << u"/api/v1/masters/mm_items"_s << 405
                                        << QByteArray("method-not-allowed");
        // BREW under an API path is 501 with the code not-implemented.
        QTest::newRow("an unknown method")
            << QByteArray("BREW") << u"/api/v1/status"_s << 501 << QByteArray("not-implemented");
        QTest::newRow("a page") << QByteArray("GET") << u"/nothing"_s << 404 << QByteArray();
    }
    void refusalsOfTheApiAreJson() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, error);
        const HttpResponse response = router.route(HttpRequest{method, path});
        QCOMPARE(response.status, status);
        // An empty error marks a row that expects a page, so only its text/ content type is
        // checked.
        if (error.isEmpty()) {
            QVERIFY(response.contentType.startsWith("text/"));
            return;
        }
        QCOMPARE(response.contentType, QByteArray("application/json; charset=utf-8"));
        QCOMPARE(QJsonDocument::fromJson(response.body).object().value(u"error"_s).toString(),
                 QString::fromLatin1(error));
    }
};

QTEST_GUILESS_MAIN(TestHttpRouter)
#include "test_httprouter.moc"
