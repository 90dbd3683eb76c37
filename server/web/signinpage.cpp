/*
 * Serves the console's sign-in and sign-out. The GET route shows the form with the address to
 * return to. The POST route refuses forms sent from another site and reads the form. It then turns
 * away a name and address locked out after repeated failures and checks the name and password. On
 * success it replaces any session with a new one, sets its cookie and redirects. The failure
 * counts live in one SignInFailures shared by every sign-in request; sign-out closes the session
 * and expires the cookie.
 */
#include "signinpage.h"

#include "consolepage.h"
#include "server/data/consoleusers.h"
#include "server/data/pagedatabase.h"
#include "server/http/httpform.h"
#include "server/http/signinfailures.h"

#include <QDateTime>
#include <QUrl>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// The same words whether the name is unknown or the password is wrong.
const QString WrongSignIn = u"아이디 또는 비밀번호가 맞지 않습니다."_s;
const QString TooManyTries = u"로그인 시도가 너무 많습니다. 잠시 후 다시 시도하세요."_s;

QString formPage(const QString& user, const QString& next, const QString& message) {
    const QString error =
        message.isEmpty()
            ? QString()
            : u"<p class=\"error\" role=\"alert\">%1</p>\n"_s.arg(message.toHtmlEscaped());
    // Only a local path is kept as the return address; autofocus goes to the name field when it is
    // empty and to the password field when the name was kept.
    return u"%1<form method=\"post\" action=\"/login\" class=\"signin\">\n"
           u"<input type=\"hidden\" name=\"next\" value=\"%2\">\n"
           u"<p><label for=\"user\">아이디</label><br>"
           u"<input id=\"user\" name=\"user\" autocomplete=\"username\" required "
           u"autocapitalize=\"none\" spellcheck=\"false\" maxlength=\"64\" value=\"%3\"%4></p>\n"
           u"<p><label for=\"password\">비밀번호</label><br>"
           u"<input id=\"password\" name=\"password\" type=\"password\" "
           u"autocomplete=\"current-password\" required maxlength=\"128\"%5></p>\n"
           u"<p><button type=\"submit\">로그인</button></p>\n</form>\n"_s.arg(
               error, (IsLocalPath(next) ? next : QString()).toHtmlEscaped(), user.toHtmlEscaped(),
               user.isEmpty() ? u" autofocus"_s : QString(),
               user.isEmpty() ? QString() : u" autofocus"_s);
}

HttpResponse signInForm(const HttpRequest& request, const QString& user, const QString& next,
                        const QString& message, int status = 200) {
    return ConsoleHtml(request, ConsoleSection::SignIn, formPage(user, next, message), status);
}

// "host:port" of an Origin or Referer, as the Host header names this server.
QString authorityOf(const QByteArray& url) {
    const QUrl parsed(QString::fromLatin1(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return {};
    return parsed.authority(QUrl::RemoveUserInfo | QUrl::FullyEncoded).toLower();
}

// A sign-in form posted from another site's page would sign the browser in as someone else:
// a browser tells where the form came from, which must be this server.
bool fromThisSite(const HttpRequest& request) {
    const QByteArray origin = request.header("origin");
    const QByteArray from = origin.isEmpty() ? request.header("referer") : origin;
    // A request that names neither an Origin nor a Referer is let through; one that names a source
    // must match a Host header that is not empty.
    if (from.isEmpty())
        return true;
    const QString host = QString::fromLatin1(request.header("host")).toLower();
    return !host.isEmpty() && authorityOf(from) == host;
}

// A name as the log shows it: quoted, its controls escaped, no longer than a name can be.
QString logged(const QString& user) {
    // The name is cut to 64 characters, the form's limit, then its controls are escaped and its
    // quotes backslashed, so one name stays one quoted token on the log line.
    return u"\""_s + ConsoleText(user.left(64)).replace(u'"', u"\\\""_s) + u"\""_s;
}

HttpResponse signIn(const SignInSetup& setup, SignInFailures& failures,
                    const HttpRequest& request) {
    const QString address = request.peer.toString();
    if (!fromThisSite(request)) {
        setup.log(u"http %1 sign-in refused: posted from another site"_s.arg(address));
        return ConsoleHtml(request, ConsoleSection::SignIn,
                           u"<p class=\"error\">다른 사이트에서 보낸 로그인 요청은 받지 "
                           u"않습니다. <a href=\"/login\">로그인</a> 화면에서 다시 "
                           u"시도하세요.</p>\n"_s,
                           403);
    }
    QString problem;
    const std::optional<HttpForm> form = ReadHttpForm(request, setup.limits, problem);
    if (!form) {
        setup.log(u"http %1 sign-in refused: %2"_s.arg(address, problem));
        return signInForm(request, {}, {}, u"보낸 양식을 읽을 수 없습니다. 다시 시도하세요."_s,
                          400);
    }
    // Sign-in reads only fields; any uploaded files are removed.
    RemoveFormFiles(*form);
    const QString user = form->fields.value(u"user"_s).trimmed();
    const QString password = form->fields.value(u"password"_s);
    const QString next = form->fields.value(u"next"_s);
    // lockedFor gives milliseconds; adding 999 before dividing rounds up, so 1500 ms is told as 2
    // s and 1 ms as 1 s, both in the log and in Retry-After.
    if (const qint64 locked = failures.lockedFor(user, request.peer); locked > 0) {
        setup.log(u"http %1 sign-in as %2 refused: locked out for %3 s"_s.arg(
            address, logged(user), QString::number((locked + 999) / 1000)));
        HttpResponse response = signInForm(request, user, next, TooManyTries, 429);
        response.headers << qMakePair(QByteArray("Retry-After"),
                                      QByteArray::number((locked + 999) / 1000));
        return response;
    }
    const std::optional<ConsoleUser> known =
        SignInConsoleUser(setup.reads.connection(), setup.writes.connection(), user, password,
                          QDateTime::currentDateTime());
    if (!known) {
        // The failure is recorded first and the lock asked about again, so the log says when this
        // very failure locked the name out; the answer is still the plain wrong-sign-in form.
        failures.add(user, request.peer);
        const bool nowLocked = failures.lockedFor(user, request.peer) > 0;
        setup.log(u"http %1 sign-in as %2 failed%3"_s.arg(
            address, logged(user),
            nowLocked ? u"; locked out after repeated failures"_s : QString()));
        return signInForm(request, user, next, WrongSignIn);
    }
    failures.succeeded(user);
    // A session the browser had, or was given by someone else, is never carried over.
    setup.sessions->close(request);
    const HttpSessions::Opened opened = setup.sessions->open(known->name, known->store);
    setup.log(u"http %1 signed in as %2"_s.arg(address, logged(known->name)));
    // Only a local path is followed after sign-in; anything else goes to "/".
    HttpResponse response = SeeOther(IsLocalPath(next) ? next : u"/"_s);
    response.headers << qMakePair(QByteArray("Set-Cookie"),
                                  SessionCookie(opened.id, request.encrypted));
    return response;
}

} // namespace

// "//host" and "/\host" are refused because browsers read both as another host; "/sales?page=2"
// passes, while a path over 2048 characters or one holding a control character or DEL is refused.
bool IsLocalPath(const QString& next) {
    return next.startsWith(u'/') && !next.startsWith(u"//"_s) && !next.startsWith(u"/\\"_s) &&
           next.size() <= 2048 && std::none_of(next.begin(), next.end(), [](QChar c) {
               return c.unicode() < 0x20 || c.unicode() == 0x7f;
           });
}

void AddSignInPages(HttpRouter& router, const SignInSetup& setup) {
    // The failure counts are made once here and shared by every POST to the sign-in path.
    const auto failures = std::make_shared<SignInFailures>(setup.limits);
    router.get(ConsolePath(ConsoleSection::SignIn), [](const HttpRequest& request) {
        // The return address comes decoded from the query; formPage keeps it only when it is a
        // local path.
        return signInForm(request, {}, request.query.queryItemValue(u"next"_s, QUrl::FullyDecoded),
                          {});
    });
    router.add("POST", ConsolePath(ConsoleSection::SignIn),
               [setup, failures](const HttpRequest& request) {
                   return signIn(setup, *failures, request);
               });
    // Sign-out needs a session; it closes that session and sends an expired cookie so the browser
    // drops it too.
    router.add(
        "POST", u"/logout"_s,
        [sessions = setup.sessions](const HttpRequest& request) {
            sessions->close(request);
            HttpResponse response = SeeOther(ConsolePath(ConsoleSection::SignIn));
            response.headers << qMakePair(QByteArray("Set-Cookie"),
                                          ExpiredSessionCookie(request.encrypted));
            return response;
        },
        HttpAccess::SignedIn);
}

} // namespace mvpda::server
