#pragma once

#include "consoleview.h"
#include "server/http/httprequest.h"

#include <QString>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// The bodies of the console's read pages, for the view's filter.
QString PurchasesBody(Database& db, const ConsoleView& view);
QString StockBody(Database& db, const ConsoleView& view);
// The print requests are those of `store`; the print form carries the request's token.
QString PromotionsBody(Database& db, const ConsoleView& view, const HttpRequest& request,
                       const QString& store);
QString MeatBody(Database& db, const ConsoleView& view);

} // namespace mvpda::server
