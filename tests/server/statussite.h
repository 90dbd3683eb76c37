#pragma once

#include "link/base/catalogue.h"
#include "server/data/pagedatabase.h"
#include "server/http/httpserver.h"
#include "server/http/httpsessions.h"
#include "serverfixture.h"

#include <QMutex>
#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// How a StatusSite serves, when not as the server program does by default.
struct StatusSiteSetup {
    mvpda::server::HttpLimits limits = {};
    std::function<void(mvpda::server::HttpRouter& router)> routes = {}; // a test's own
    std::optional<QSslConfiguration> tls = {};
    bool publicStatus = false;
};

// A server with its status pages and the console's sign-in on an HTTP port of the test's thread,
// which build the pages on threads of their own reading the database through read-only
// connections, as the server program's pages do.
class StatusSite {
public:
    // The pages of the server of `store`.
    explicit StatusSite(const QString& store = {}, const StatusSiteSetup& setup = {});

    ServerFixture& server() { return server_; }
    QUrl url(const QString& path) const { return QUrl(http_->url() + path); }
    QStringList httpLog() const;
    mvpda::server::HttpSessions& sessions() { return *sessions_; }

    // Adds a user of the console who sees `store` (empty: every store) and signs in as them
    // through the sign-in page: later requests of `network` carry the session. The user's name
    // is "office" (then "office2", …), the password "office-password".
    bool signIn(QNetworkAccessManager& network, const QString& store = {});

    // An upload of `kind` as a terminal sends it, waiting until the server logged it.
    bool upload(TerminalClient& terminal, const mvpda::catalogue::Upload& kind,
                const QList<QStringList>& rows);

private:
    void log(const QString& line);

    ServerFixture server_;
    QTemporaryDir files_;
    mutable QMutex logMutex_; // the pages log from their own threads
    QStringList httpLog_;
    mvpda::server::PageDatabase pages_;
    mvpda::server::PageDatabase writes_;
    std::shared_ptr<mvpda::server::HttpSessions> sessions_;
    int users_ = 0;
    std::unique_ptr<mvpda::server::HttpServer> http_;
};

// The cells of every row of the table with that id in an HTML document, as text: tags left
// out, character references read. Empty when there is no such table.
QList<QStringList> TableRows(const QString& html, const QString& id);
