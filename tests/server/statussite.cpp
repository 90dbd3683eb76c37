/*
 * Wires a ServerFixture to an HTTP server that carries the status and sign-in pages plus any
 * routes a test adds. Page threads log through a mutex-guarded list. Helpers sign in a console
 * user, drive a terminal upload until the server records it, and pull table cells out of returned
 * HTML.
 */
#include "statussite.h"

#include "httpfetch.h"
#include "server/data/consoleusers.h"
#include "server/web/signinpage.h"
#include "server/web/statuspage.h"

#include <QRegularExpression>

#include <QTest>
#include <sodium.h>

using namespace mvpda;
using namespace Qt::StringLiterals;

// server_ is constructed first because pages_ and writes_ take its database target. The members
// are built in declaration order, not in the order of this list.
StatusSite::StatusSite(const QString& store, const StatusSiteSetup& setup)
    : server_(server::ServerPolicy(), store),
      pages_(server_.target(), [this](const QString& line) { log(line); }),
      writes_(
          server_.target(), [this](const QString& line) { log(line); }, true),
      sessions_(std::make_shared<server::HttpSessions>(setup.limits)) {
    // libsodium must be initialised before any of its functions are used. A negative return means
    // it could not be started.
    if (sodium_init() < 0)
        qFatal("cannot start libsodium");
    server::HttpRouter router;
    server::AddStatusPages(router, pages_, server_.server(), files_.path());
    server::AddSignInPages(router, {pages_, writes_, sessions_, setup.limits,
                                    [this](const QString& line) { log(line); }});
    // A test's own routes are added to the same router after the status and sign-in pages.
    if (setup.routes)
        setup.routes(router);
    // The router is moved into the HTTP server, so every route must already be added by this
    // point.
    http_ = std::make_unique<server::HttpServer>(
        std::move(router), [this](const QString& line) { log(line); }, server::AccessList(),
        setup.limits);
    http_->setSessions(sessions_);
    http_->setPublicStatus(setup.publicStatus);
    if (setup.tls)
        http_->setTls(*setup.tls);
    // Port 0 lets the system choose the port; url() reports it.
    if (!http_->listen(QHostAddress::LocalHost, 0))
        qFatal("cannot open the status pages");
}

QStringList StatusSite::httpLog() const {
    const QMutexLocker lock(&logMutex_);
    return httpLog_;
}

void StatusSite::log(const QString& line) {
    // The pages log from their own threads, so every append takes the mutex.
    const QMutexLocker lock(&logMutex_);
    httpLog_ << line;
}

bool StatusSite::signIn(QNetworkAccessManager& network, const QString& store) {
    ++users_;
    // The first call adds "office", the second "office2", and so on, so repeated sign-ins never
    // reuse a user name.
    const QString name = users_ == 1 ? u"office"_s : u"office%1"_s.arg(users_);
    if (server::AddConsoleUser(server_.db(), name, store, u"office-password"_s,
                               QDateTime::currentDateTime()) != server::ConsoleUserAdded::Added)
        return false;
    const Fetched signedIn =
        Send(network, "POST", url(u"/login"_s),
             "user=" + QUrl::toPercentEncoding(name) + "&password=office-password&next=%2F",
             {{"Content-Type", "application/x-www-form-urlencoded"}});
    // Success needs a 303 redirect to "/" that sets at least one cookie, which then rides on later
    // requests of `network`.
    return signedIn.status == 303 && signedIn.location == "/" && !signedIn.cookies.isEmpty();
}

bool StatusSite::upload(TerminalClient& terminal, const catalogue::Upload& kind,
                        const QList<QStringList>& rows) {
    // The row count is taken before sending, so a log entry from an earlier upload cannot end the
    // wait.
    const qint64 before = server_.count(u"upload_log"_s);
    // The start frame carries the number of rows that follow.
    terminal.send(kind.start, QString::number(rows.size()));
    for (const QStringList& row : rows)
        terminal.sendRow(kind.row, row);
    terminal.send(kind.end, kind.end);
    return QTest::qWaitFor([&] { return server_.count(u"upload_log"_s) > before; }, 20000);
}

namespace {

QString text(QString html) {
    static const QRegularExpression tag(u"<[^>]*>"_s);
    html.remove(tag);
    // "&amp;" is replaced last so that "&amp;lt;" becomes "&lt;" and not "<".
    return html.replace(u"&lt;"_s, u"<"_s)
        .replace(u"&gt;"_s, u">"_s)
        .replace(u"&quot;"_s, u"\""_s)
        .replace(u"&amp;"_s, u"&"_s);
}

} // namespace

QList<QStringList> TableRows(const QString& html, const QString& id) {
    // Built per call because the id varies. The lazy match ends at the first "</table>" after the
    // opening tag.
    const QRegularExpression table(u"<table[^>]*\\bid=\"%1\"[^>]*>(.*?)</table>"_s.arg(id),
                                   QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression row(u"<tr[^>]*>(.*?)</tr>"_s,
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell(u"<td[^>]*>(.*?)</td>"_s,
                                         QRegularExpression::DotMatchesEverythingOption);
    QList<QStringList> rows;
    const QRegularExpressionMatch found = table.match(html);
    // With no such table, the capture is empty and no rows come back.
    for (const QRegularExpressionMatch& r : row.globalMatch(found.captured(1))) {
        QStringList cells;
        for (const QRegularExpressionMatch& c : cell.globalMatch(r.captured(1)))
            cells << text(c.captured(1));
        // Rows without td cells, such as header rows of th cells, are skipped.
        if (!cells.isEmpty())
            rows << cells;
    }
    return rows;
}
