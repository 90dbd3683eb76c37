#pragma once

#include "server/http/httprouter.h"

#include <QString>

namespace mvpda::server {

class PageDatabase;
class Server;

// The office console's read pages for signed-in users: purchases, stock counts, promotions and
// print requests, meat work; and every table of them and of today's page as CSV and as an Excel
// workbook with the filter of the page ("/purchases.csv?from=…"), written on request into
// `folder`. Built from `pages` (it only reads) and the server's store; `pages`, `server` and
// `folder` must outlive the router.
void AddConsolePages(HttpRouter& router, PageDatabase& pages, const Server& server,
                     const QString& folder);

} // namespace mvpda::server
