#pragma once

#include "httpserver.h"
#include "tables.h"

#include <QList>
#include <QString>

namespace mvpda {
class Database;
}

namespace mvpda::server {

class Server;

inline const QString StatusPagePath = QStringLiteral("/");

// A link of the page's downloads that another part of the program serves.
struct PageLink {
    QString path;
    QString caption;
};

// Where an upload kind's table is served as CSV: "/export/up_tt_buy.csv".
QString TableCsvPath(const TableSpec& table);

// The store office's status page at "/" and "/status": the terminals connected now, today's
// uploads by kind and terminal, the rows stored last, and links to each upload kind as CSV and
// to `moreDownloads`. The CSV files are served here as well, written on request into `folder`
// (which must outlive the router). Built on the thread the HTTP server runs on, from `db` (a
// connection of that thread; it only reads) and the server's connections.
void AddStatusPages(HttpRouter& router, Database& db, const Server& server, const QString& folder,
                    const QList<PageLink>& moreDownloads = {});

} // namespace mvpda::server
