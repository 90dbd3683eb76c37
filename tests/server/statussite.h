#pragma once

#include "link/base/catalogue.h"
#include "server/data/pagedatabase.h"
#include "server/http/httpserver.h"
#include "serverfixture.h"

#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// A server with its status pages on an HTTP port of the test's thread, which build the pages on
// threads of their own reading the database through read-only connections, as the server
// program's pages do.
class StatusSite {
public:
    // The pages of the server of `store`.
    explicit StatusSite(const QString& store = {});

    ServerFixture& server() { return server_; }
    QUrl url(const QString& path) const { return QUrl(http_->url() + path); }
    QStringList httpLog() const;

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
    std::unique_ptr<mvpda::server::HttpServer> http_;
};

// The cells of every row of the table with that id in an HTML document, as text: tags left
// out, character references read. Empty when there is no such table.
QList<QStringList> TableRows(const QString& html, const QString& id);
