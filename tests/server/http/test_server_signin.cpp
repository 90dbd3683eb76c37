/*
 * Integration tests for the console's sign-in, run against a live StatusSite over HTTP and once
 * over TLS. Each test builds a fresh site through setup(), whose routes report the signed-in user,
 * store and form token, or echo posted fields and uploads into the posted counter and seenUploads.
 * Requests go through the httpfetch helpers with redirects off, so each 303 and its Location are
 * checked as the server sent them. postFrom opens raw sockets from other loopback addresses so
 * that lock-out can tell callers apart by address. init and cleanup reset the counter and drop the
 * site between tests.
 */
#include "server/data/consoleusers.h"
#include "server/http/httptls.h"
#include "server/httpfetch.h"
#include "server/selfsignedcertificate.h"
#include "server/statussite.h"

#include <QFile>
#include <QNetworkCookieJar>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// Header list for urlencoded posts; tests append an Origin, Referer or Cookie pair to it with
// operator+.
const QList<QPair<QByteArray, QByteArray>> FormType{
    {"Content-Type", "application/x-www-form-urlencoded"}};

// Builds the urlencoded body the sign-in page posts, escaping each value; an empty next is still
// sent as "next=".
QByteArray signInForm(const QString& user, const QString& password, const QString& next = {}) {
    return "user=" + QUrl::toPercentEncoding(user) +
           "&password=" + QUrl::toPercentEncoding(password) +
           "&next=" + QUrl::toPercentEncoding(next);
}

// The session id a Set-Cookie hands out.
QByteArray sessionOf(const Fetched& fetched) {
    // Returns the first session cookie's value, or an empty array when the answer set none.
    for (const QByteArray& cookie : fetched.cookies)
        if (cookie.startsWith("mvpda_session="))
            return cookie.mid(14, cookie.indexOf(';') - 14);
    return {};
}

// A request over plain HTTP from another loopback address, standing for another PC: the status
// and the body of the answer.
QPair<int, QByteArray> postFrom(const QHostAddress& from, quint16 port, const QByteArray& path,
                                const QByteArray& body) {
    QTcpSocket socket;
    // Binding to a chosen loopback address before connecting makes the server see that address as
    // the peer; a failed bind returns -1.
    if (!socket.bind(from))
        return {-1, {}};
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {-2, {}};
    // The request is written by hand, with Content-Length counted from the body, because
    // QNetworkAccessManager cannot choose the local address.
    socket.write("POST " + path +
                 " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                 "application/x-www-form-urlencoded\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray answer;
    // The answer's length is never parsed: bytes are gathered until the server closes the
    // connection, for at most 20 seconds, spinning the event loop meanwhile.
    const bool ended = QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        20000);
    answer += socket.readAll();
    // The status code sits at offset 9 of "HTTP/1.1 200 OK"; -3 marks a connection the server did
    // not close in time.
    return {ended ? answer.mid(9, 3).toInt() : -3, answer};
}

} // namespace

// The office console's sign-in over real HTTP: the gate of signed-in routes (a GET sent on to the
// sign-in page, a POST refused without a session or without the session's token), the session's
// cookie, sign-out, lock-out per user and per address, and where the browser is sent after.
class TestServerSignIn : public QObject {
    Q_OBJECT
    std::unique_ptr<StatusSite> site;
    // Counts runs of the POST /secret handler, so tests can prove a refused request never reached
    // the route.
    std::atomic<int> posted{0};
    // Temporary paths of files handed to the POST route, kept so a test can wait for them to be
    // removed.
    QStringList seenUploads;

    // "/secret" wants a session: GET tells who is signed in and the session's token, POST the
    // form it was given. "/front" is open to all with a public status.
    StatusSiteSetup setup(server::HttpLimits limits = {}) {
        StatusSiteSetup setup;
        setup.limits = limits;
        // Routes are added to every site built here, including the TLS and public-status variants
        // that tweak the returned setup.
        setup.routes = [this](server::HttpRouter& router) {
            router.get(
                u"/secret"_s,
                [](const server::HttpRequest& request) {
                    // The body is "user|store|csrf", e.g. "office|S1|<token>"; csrfOf reads the
                    // third part and other tests match the prefix.
                    return server::HttpResponse{
                        200,
                        "text/plain",
                        (request.signIn->user + u'|' + request.signIn->store).toUtf8() + '|' +
                            request.signIn->csrf,
                        {},
                        {}};
                },
                server::HttpAccess::SignedIn);
            router.add(
                "POST", u"/secret"_s,
                [this](const server::HttpRequest& request) {
                    // Counted before anything else so every call that reaches the handler is seen,
                    // even if reading a file fails.
                    ++posted;
                    QStringList seen;
                    for (auto field = request.form.fields.begin();
                         field != request.form.fields.end(); ++field)
                        if (field.key() != u"csrf"_s)
                            seen << field.key() + u'=' + field.value();
                    for (const server::HttpUpload& upload : request.form.files) {
                        QFile file(upload.file);
                        file.open(QIODevice::ReadOnly);
                        // Each upload is echoed as "fileName:contents", read from the temporary
                        // file the server stored.
                        seen << upload.fileName + u':' + QString::fromUtf8(file.readAll());
                        seenUploads << upload.file;
                    }
                    // Sorting makes the echo independent of field and file order.
                    seen.sort();
                    return server::HttpResponse{
                        200, "text/plain", seen.join(u',').toUtf8(), {}, {}};
                },
                server::HttpAccess::SignedIn);
            router.get(
                u"/front"_s,
                [](const server::HttpRequest& request) {
                    return server::HttpResponse{
                        200, "text/plain", request.signIn ? "signed in" : "public", {}, {}};
                },
                server::HttpAccess::SignedInOrPublic);
        };
        return setup;
    }
    // Replacing site destroys any previous server before the new one is built.
    void start(server::HttpLimits limits = {}) {
        site = std::make_unique<StatusSite>(QString(), setup(limits));
    }
    QByteArray csrfOf(QNetworkAccessManager& network) {
        // Needs a signed-in network; without a session /secret answers 303 with no body, and
        // value(2) yields an empty token.
        return Fetch(network, site->url(u"/secret"_s)).body.split('|').value(2);
    }
    bool addUser(const QString& name, const QString& password, const QString& store = {}) {
        // True only when the user is newly added, so a name that already exists fails the test's
        // QVERIFY.
        return server::AddConsoleUser(site->server().db(), name, store, password,
                                      QDateTime::currentDateTime()) ==
               server::ConsoleUserAdded::Added;
    }

private Q_SLOTS:
    // Reset per test because the counter lives on the test object, not on the site.
    void init() { posted = 0; }
    // Dropping the site here gives each test a server of its own, built with its own limits.
    void cleanup() { site.reset(); }

    void signedInRoutesSendStrangersToTheSignInPage() {
        start();
        QNetworkAccessManager network;
        // The query carries percent escapes so the test can check that they survive the trip
        // through next.
        const Fetched away = Fetch(network, site->url(u"/secret?from=2026-12-01&v=%ED%95%9C"_s));
        QCOMPARE(away.status, 303);
        // The whole path and query become one escaped next value: '/' as %2F, '?' as %3F, '=' as
        // %3D, '&' as %26 and each '%' as %25.
        QCOMPARE(away.location, "/login?next=%2Fsecret%3Ffrom%3D2026-12-01%26v%3D%25ED%2595%259C");
        // A POST is refused with 403 rather than redirected, and posted staying 0 shows the
        // handler never ran.
        const Fetched posting = Send(network, "POST", site->url(u"/secret"_s), "note=a", FormType);
        QCOMPARE(posting.status, 403);
        QVERIFY(QString::fromUtf8(posting.body).contains(u"로그인이 필요합니다"_s));
        QCOMPARE(posted.load(), 0);

        // The sign-in page keeps where to go back to.
        const Fetched page = Fetch(network, site->url(QString::fromLatin1(away.location)));
        QCOMPARE(page.status, 200);
        const QString html = QString::fromUtf8(page.body);
        // On the page the next value comes back unescaped, with '&' written as &amp; inside the
        // attribute and the original percent escapes kept.
        QVERIFY2(
            html.contains(u"name=\"next\" value=\"/secret?from=2026-12-01&amp;v=%ED%95%9C\""_s),
            qPrintable(html));
        QVERIFY(html.contains(u"<label for=\"user\">"_s));
        QVERIFY(html.contains(u"autocomplete=\"username\""_s));
        QVERIFY(html.contains(u"type=\"password\" autocomplete=\"current-password\""_s));
        QVERIFY(html.contains(u"<button type=\"submit\">로그인</button>"_s));

        QVERIFY(addUser(u"office"_s, u"office-password"_s, u"S1"_s));
        // Signing in with the same next sends the browser back to exactly that path and query.
        const Fetched signedIn = Send(
            network, "POST", site->url(u"/login"_s),
            signInForm(u"office"_s, u"office-password"_s, u"/secret?from=2026-12-01&v=%ED%95%9C"_s),
            FormType);
        QCOMPARE(signedIn.status, 303);
        QCOMPARE(signedIn.location, "/secret?from=2026-12-01&v=%ED%95%9C");
        const Fetched secret = Fetch(network, site->url(u"/secret"_s));
        QCOMPARE(secret.status, 200);
        // The user and store come from addUser, and the cookie jar of network now carries the
        // session.
        QVERIFY2(secret.body.startsWith("office|S1|"), secret.body.constData());
    }

    void formsNeedTheSessionsToken() {
        start();
        QNetworkAccessManager network;
        QVERIFY(site->signIn(network));
        const QByteArray csrf = csrfOf(network);
        // The token always has 43 characters; the bodies below are built from it.
        QCOMPARE(csrf.size(), 43);
        const QByteArray note = "note=" + QUrl::toPercentEncoding(u"메모"_s);
        // Four refusals: no token, an empty one, one a character short and one a character too
        // long.
        for (const QByteArray& body : {note, note + "&csrf=", note + "&csrf=" + csrf.chopped(1),
                                       note + "&csrf=" + csrf + "x"}) {
            const Fetched refused = Send(network, "POST", site->url(u"/secret"_s), body, FormType);
            QCOMPARE(refused.status, 403);
            QVERIFY(
                QString::fromUtf8(refused.body)
                    .contains(u"요청이 만료되었습니다. 페이지를 새로 고친 뒤 다시 시도하세요."_s));
        }
        QCOMPARE(posted.load(), 0);
        const Fetched done =
            Send(network, "POST", site->url(u"/secret"_s), note + "&csrf=" + csrf, FormType);
        QCOMPARE(done.status, 200);
        // The route sees the field decoded, and the csrf field is dropped by the handler.
        QCOMPARE(QString::fromUtf8(done.body), u"note=메모"_s);

        // A multipart form with a file: the route reads the file, which goes as the exchange ends.
        const QByteArray multipart =
            "--b0undary\r\nContent-Disposition: form-data; name=\"csrf\"\r\n\r\n" + csrf +
            "\r\n--b0undary\r\nContent-Disposition: form-data; name=\"master\"; "
            "filename=\"items.csv\"\r\n\r\ncode,name\r\n--b0undary--\r\n";
        const Fetched uploaded = Send(network, "POST", site->url(u"/secret"_s), multipart,
                                      {{"Content-Type", "multipart/form-data; boundary=b0undary"}});
        QCOMPARE(uploaded.status, 200);
        QCOMPARE(uploaded.body, "items.csv:code,name");
        QCOMPARE(seenUploads.size(), 1);
        // The server removes the stored upload after the exchange, so its path must vanish within
        // ten seconds.
        QVERIFY(QTest::qWaitFor([&] { return !QFile::exists(seenUploads.first()); }, 10000));

        // A body with a boundary but no parts is rejected with 400 before the handler runs.
        const Fetched malformed =
            Send(network, "POST", site->url(u"/secret"_s), "--b0undary\r\n",
                 {{"Content-Type", "multipart/form-data; boundary=b0undary"}});
        QCOMPARE(malformed.status, 400);
        QVERIFY(QString::fromUtf8(malformed.body).contains(u"보낸 양식을 읽을 수 없습니다"_s));
        // Two posts reached the handler: the plain note and the upload.
        QCOMPARE(posted.load(), 2);
    }

    // Over plain HTTP the session cookie is HttpOnly and SameSite=Strict but not Secure, and its
    // id has 43 characters.
    void theCookieStaysWithThisServer() {
        start();
        QVERIFY(addUser(u"office"_s, u"office-password"_s));
        QNetworkAccessManager network;
        const Fetched signedIn = Send(network, "POST", site->url(u"/login"_s),
                                      signInForm(u"office"_s, u"office-password"_s), FormType);
        QCOMPARE(signedIn.status, 303);
        // With no next the browser is sent to "/".
        QCOMPARE(signedIn.location, "/");
        QCOMPARE(signedIn.cookies.size(), 1);
        const QByteArray cookie = signedIn.cookies.first();
        QVERIFY2(cookie.contains("; Path=/; HttpOnly; SameSite=Strict"), cookie.constData());
        QVERIFY(!cookie.contains("Secure"));
        QCOMPARE(sessionOf(signedIn).size(), 43);
    }

    // Over TLS the same cookie gains the Secure flag.
    void theCookieIsSecureOverTls() {
        QTemporaryDir dir;
        const QString certificate = dir.filePath(u"server.pem"_s);
        const QString key = dir.filePath(u"server.key"_s);
        QVERIFY(MakeSelfSignedCertificate(certificate, key));
        QString error;
        StatusSiteSetup tls = setup();
        tls.tls = server::ReadTlsFiles(certificate, key, error);
        QVERIFY2(tls.tls, qPrintable(error));
        site = std::make_unique<StatusSite>(QString(), tls);
        QVERIFY(site->url({}).scheme() == u"https"_s);
        // The self-signed certificate is made trusted through the process-wide default SSL
        // configuration so the client accepts the server.
        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        const QSslConfiguration before = trusting;
        trusting.setCaCertificates(QSslCertificate::fromPath(certificate));
        QSslConfiguration::setDefaultConfiguration(trusting);
        QVERIFY(addUser(u"office"_s, u"office-password"_s));
        QNetworkAccessManager network;
        const Fetched signedIn = Send(network, "POST", site->url(u"/login"_s),
                                      signInForm(u"office"_s, u"office-password"_s), FormType);
        // Restored before any check, since a failing QCOMPARE returns at once and would leave the
        // default changed for later tests.
        QSslConfiguration::setDefaultConfiguration(before);
        QCOMPARE(signedIn.status, 303);
        QVERIFY2(signedIn.cookies.value(0).endsWith("; Path=/; HttpOnly; SameSite=Strict; Secure"),
                 signedIn.cookies.value(0).constData());
    }

    // A wrong password, an unknown name and an empty form all get the same 200 page with no
    // cookie, so an answer does not reveal whether a name exists.
    void wrongPasswordsAndUnknownUsersGetTheSameAnswer() {
        start();
        QVERIFY(addUser(u"office"_s, u"office-password"_s));
        QNetworkAccessManager network;
        for (const auto& [user, password] :
             {std::pair{u"office"_s, u"wrong-password"_s},
              std::pair{u"nobody"_s, u"office-password"_s}, std::pair{QString(), QString()}}) {
            const Fetched refused =
                Send(network, "POST", site->url(u"/login"_s), signInForm(user, password), FormType);
            QCOMPARE(refused.status, 200);
            QVERIFY(refused.cookies.isEmpty());
            QVERIFY(QString::fromUtf8(refused.body)
                        .contains(u"아이디 또는 비밀번호가 맞지 않습니다."_s));
        }
        QCOMPARE(Fetch(network, site->url(u"/secret"_s)).status, 303);
        // The log names the user of each failed attempt but must not contain the password tried.
        const QString log = site->httpLog().join(u'\n');
        QVERIFY2(log.contains(u"sign-in as \"office\" failed"_s), qPrintable(log));
        QVERIFY(log.contains(u"sign-in as \"nobody\" failed"_s));
        QVERIFY(!log.contains(u"wrong-password"_s));
    }

    // Signing out needs the form token, clears the cookie and ends the session on the server.
    void signingOutEndsTheSession() {
        start();
        QVERIFY(addUser(u"office"_s, u"office-password"_s));
        QNetworkAccessManager network;
        const QByteArray session =
            sessionOf(Send(network, "POST", site->url(u"/login"_s),
                           signInForm(u"office"_s, u"office-password"_s), FormType));
        QVERIFY(!session.isEmpty());
        const QByteArray csrf = csrfOf(network);
        // Without the token sign-out is refused with 403 and the session still opens /secret.
        QCOMPARE(Send(network, "POST", site->url(u"/logout"_s), {}, FormType).status, 403);
        QCOMPARE(Fetch(network, site->url(u"/secret"_s)).status, 200);

        const Fetched out =
            Send(network, "POST", site->url(u"/logout"_s), "csrf=" + csrf, FormType);
        QCOMPARE(out.status, 303);
        QCOMPARE(out.location, "/login");
        // Max-Age=0 with an empty value tells the browser to drop the cookie at once.
        QVERIFY2(out.cookies.value(0).startsWith("mvpda_session=; Max-Age=0; Path=/; HttpOnly"),
                 out.cookies.value(0).constData());
        // Ended on the server: the old cookie, kept by someone, opens nothing.
        QNetworkAccessManager other;
        // other has its own empty cookie jar, so only the explicit header carries the old id.
        QCOMPARE(Send(other, "GET", site->url(u"/secret"_s), {},
                      {{"Cookie", "mvpda_session=" + session}})
                     .status,
                 303);
        // No sessions remain on the server.
        QCOMPARE(site->sessions().size(), 0);
    }

    // A session id the browser brings (one an attacker planted) is never taken over.
    void signingInMakesAFreshSession() {
        // A sign-in that arrives carrying a live session id gets a new id; afterwards the old id
        // no longer opens /secret and only one session is left.
        start();
        QVERIFY(addUser(u"office"_s, u"office-password"_s));
        QNetworkAccessManager network;
        const QByteArray first =
            sessionOf(Send(network, "POST", site->url(u"/login"_s),
                           signInForm(u"office"_s, u"office-password"_s), FormType));
        QNetworkAccessManager planted;
        const Fetched again = Send(
            planted, "POST", site->url(u"/login"_s), signInForm(u"office"_s, u"office-password"_s),
            FormType + QList<QPair<QByteArray, QByteArray>>{{"Cookie", "mvpda_session=" + first}});
        const QByteArray second = sessionOf(again);
        QVERIFY(!second.isEmpty() && second != first);
        QCOMPARE(Fetch(network, site->url(u"/secret"_s)).status, 303);
        QCOMPARE(site->sessions().size(), 1);
    }

    // With sessionIdleMs 300 and maxSessions 2, a third sign-in crowds out the first session, and
    // 400 ms without use ends the third.
    void sessionsEndWhenIdleOrCrowdedOut() {
        server::HttpLimits limits;
        limits.sessionIdleMs = 300;
        limits.maxSessions = 2;
        start(limits);
        QNetworkAccessManager first, second, third;
        QVERIFY(site->signIn(first));
        QVERIFY(site->signIn(second));
        QVERIFY(site->signIn(third));
        QCOMPARE(Fetch(first, site->url(u"/secret"_s)).status, 303);
        QCOMPARE(Fetch(third, site->url(u"/secret"_s)).status, 200);
        QTest::qWait(400);
        QCOMPARE(Fetch(third, site->url(u"/secret"_s)).status, 303);
    }

    // Kept: targets that start with one '/' and name a path on this site; a non-ASCII query is
    // percent-encoded as UTF-8, a space as %20. Anything else, including an empty next, lands on
    // "/".
    void afterSigningInOnlyLocalPaths_data() {
        QTest::addColumn<QString>("next");
        QTest::addColumn<QByteArray>("location");
        QTest::newRow("a page") << u"/stock?from=2026-12-01"_s
                                << QByteArray("/stock?from=2026-12-01");
        QTest::newRow("escaped query")
            << u"/secret?v=%ED%95%9C"_s << QByteArray("/secret?v=%ED%95%9C");
        QTest::newRow("korean query") << u"/purchases?vendor=한 우"_s
                                      << QByteArray("/purchases?vendor=%ED%95%9C%20%EC%9A%B0");
        QTest::newRow("none") << QString() << QByteArray("/");
        QTest::newRow("another host") << u"//evil.example/x"_s << QByteArray("/");
        QTest::newRow("backslash host") << u"/\\evil.example"_s << QByteArray("/");
        QTest::newRow("absolute url") << u"https://evil.example/"_s << QByteArray("/");
        QTest::newRow("script") << u"javascript:alert(1)"_s << QByteArray("/");
        QTest::newRow("tab between slashes") << u"/\t/evil.example"_s << QByteArray("/");
        QTest::newRow("relative") << u"stock"_s << QByteArray("/");
    }
    void afterSigningInOnlyLocalPaths() {
        QFETCH(QString, next);
        QFETCH(QByteArray, location);
        // Starts a site and adds the user when none is running.
        if (!site) {
            start();
            QVERIFY(addUser(u"office"_s, u"office-password"_s));
        }
        QNetworkAccessManager network;
        const Fetched signedIn =
            Send(network, "POST", site->url(u"/login"_s),
                 signInForm(u"office"_s, u"office-password"_s, next), FormType);
        QCOMPARE(signedIn.status, 303);
        QCOMPARE(signedIn.location, location);
    }

    // A sign-in form posted from another site's page is refused.
    void signInFormsComeFromThisSite() {
        start();
        QVERIFY(addUser(u"office"_s, u"office-password"_s));
        QNetworkAccessManager network;
        const QByteArray form = signInForm(u"office"_s, u"office-password"_s);
        for (const QByteArray& origin :
             {QByteArray("http://evil.example"), QByteArray("null"),
              "http://127.0.0.1:" + QByteArray::number(site->url({}).port() + 1)}) {
            const Fetched refused =
                Send(network, "POST", site->url(u"/login"_s), form,
                     FormType + QList<QPair<QByteArray, QByteArray>>{{"Origin", origin}});
            QCOMPARE(refused.status, 403);
            QVERIFY(refused.cookies.isEmpty());
        }
        const QByteArray self = site->url({}).toString(QUrl::RemovePath).toLatin1();
        QCOMPARE(Send(network, "POST", site->url(u"/login"_s), form,
                      FormType + QList<QPair<QByteArray, QByteArray>>{{"Origin", self}})
                     .status,
                 303);
        // A Referer from this site's own sign-in page is accepted in place of Origin.
        QCOMPARE(Send(network, "POST", site->url(u"/login"_s), form,
                      FormType + QList<QPair<QByteArray, QByteArray>>{{"Referer",
                                                                       self + "/login?next=%2F"}})
                     .status,
                 303);
    }

    // A name that fails too often is locked out whatever the address, and may sign in again once
    // the lock-out is over.
    void usersAreLockedOutAcrossAddresses() {
        // Three failures for a name within 5000 ms lock that name out.
        server::HttpLimits limits;
        limits.maxUserSignInFailures = 3;
        limits.userSignInWindowMs = 5000;
        start(limits);
        QVERIFY(addUser(u"office"_s, u"office-password"_s));
        QVERIFY(addUser(u"other"_s, u"other-password"_s));
        const quint16 port = quint16(site->url({}).port());
        for (int i = 2; i <= 4; ++i)
            QCOMPARE(postFrom(QHostAddress(u"127.0.0.%1"_s.arg(i)), port, "/login",
                              signInForm(u"office"_s, u"wrong-password"_s))
                         .first,
                     200);
        const auto locked = postFrom(QHostAddress(u"127.0.0.5"_s), port, "/login",
                                     signInForm(u"office"_s, u"office-password"_s));
        // Even the correct password from a fresh address gets 429 and no session cookie while the
        // name is locked.
        QCOMPARE(locked.first, 429);
        QVERIFY(QString::fromUtf8(locked.second)
                    .contains(u"로그인 시도가 너무 많습니다. 잠시 후 다시 시도하세요."_s));
        QVERIFY(!locked.second.contains("mvpda_session="));
        QCOMPARE(postFrom(QHostAddress(u"127.0.0.2"_s), port, "/login",
                          signInForm(u"other"_s, u"other-password"_s))
                     .first,
                 303);
        QVERIFY(site->httpLog().join(u'\n').contains(u"locked out"_s));
        // Retried until the lock-out ends, which the 5000 ms window lets happen well inside 20
        // seconds.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return postFrom(QHostAddress(u"127.0.0.5"_s), port, "/login",
                                signInForm(u"office"_s, u"office-password"_s))
                           .first == 303;
            },
            20000));
    }

    // Three failed attempts from one address, each for a different name, lock that address out
    // whatever name it tries next.
    void addressesAreLockedOut() {
        server::HttpLimits limits;
        limits.maxAddressSignInFailures = 3;
        start(limits);
        QVERIFY(addUser(u"office"_s, u"office-password"_s));
        const quint16 port = quint16(site->url({}).port());
        const QHostAddress guessing(u"127.0.0.6"_s);
        for (const QString& name : {u"a"_s, u"b"_s, u"c"_s})
            QCOMPARE(postFrom(guessing, port, "/login", signInForm(name, u"password"_s)).first,
                     200);
        QCOMPARE(
            postFrom(guessing, port, "/login", signInForm(u"office"_s, u"office-password"_s)).first,
            429);
        // The correct sign-in from another address still succeeds, so the lock-out covers the
        // address, not the user.
        QCOMPARE(postFrom(QHostAddress(u"127.0.0.7"_s), port, "/login",
                          signInForm(u"office"_s, u"office-password"_s))
                     .first,
                 303);
    }

    // Without publicStatus a SignedInOrPublic route sends strangers to sign-in; with it strangers
    // get the public page, while SignedIn routes still redirect.
    void theFrontPageMayBePublic() {
        QNetworkAccessManager network;
        start();
        QCOMPARE(Fetch(network, site->url(u"/front"_s)).status, 303);
        StatusSiteSetup open = setup();
        open.publicStatus = true;
        // The replacing site is built from the same routes with only publicStatus changed.
        site = std::make_unique<StatusSite>(QString(), open);
        const Fetched front = Fetch(network, site->url(u"/front"_s));
        QCOMPARE(front.status, 200);
        QCOMPARE(front.body, "public");
        QCOMPARE(Fetch(network, site->url(u"/secret"_s)).status, 303);
        QVERIFY(site->signIn(network));
        // Once signed in, the same route sees the session and answers differently.
        QCOMPARE(Fetch(network, site->url(u"/front"_s)).body, "signed in");
    }
};

// Runs without a GUI application; the network calls are driven by the event loop that
// QTest::qWaitFor spins.
QTEST_GUILESS_MAIN(TestServerSignIn)
#include "test_server_signin.moc"
