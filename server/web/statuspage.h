#pragma once

#include "server/data/tables.h"
#include "server/http/httprouter.h"

#include <QList>
#include <QString>

namespace mvpda::server {

class PageDatabase;
class Server;

inline const QString StatusPagePath = QStringLiteral("/");

// A link of the page's downloads that another part of the program serves.
struct PageLink {
    QString path; // with a query when it needs one
    QString caption;
    bool post = false; // a button that posts to the path: it changes something
};

// Where an upload kind's table is served as CSV: "/export/up_tt_buy.csv".
QString TableCsvPath(const TableSpec& table);
// Where it is served as an Excel workbook: "/export/up_tt_buy.xlsx".
QString TableXlsxPath(const TableSpec& table);

// The office console's front page, today's work, at "/" and "/status" (for signed-in users, or
// anyone when the server shows its status publicly): per terminal what it sent today and when it
// was last seen, a picture of the rows received per hour and terminal, the terminals connected
// now, today's uploads by kind and terminal, what the office has not taken, the rows stored last,
// and links to each upload kind as CSV and as an Excel workbook and to `moreDownloads` (those
// that post only when signed in). Those files are served here as well, written on request into
// `folder`.
// Built from `pages` (it only reads) and the server's connections, which like `folder` must
// outlive the router.
void AddStatusPages(HttpRouter& router, PageDatabase& pages, const Server& server,
                    const QString& folder, const QList<PageLink>& moreDownloads = {});

} // namespace mvpda::server
