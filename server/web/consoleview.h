#pragma once

#include "server/data/consolefilter.h"
#include "server/http/httprequest.h"

#include <QString>
#include <QStringList>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// The console's filter as a request asks for it, checked: what was wrong with it (each a Korean
// line for the page; the defaults then stand in) and the stores the user may choose from.
struct ConsoleView {
    ConsoleFilter filter;
    QStringList problems;
    // Offered only to a user of every store on a database that holds several; empty otherwise.
    QStringList stores;
};

// The filter of the query's `from`, `to` (yyyy-MM-dd), `terminal`, `vendor`, `store` and `page`. A
// user of one store sees that store's rows only, whatever the query says; without a store of their
// own the user sees the server's store, or on a database of several stores the one asked for (every
// store when none is).
ConsoleView ReadConsoleView(const HttpRequest& request, Database& db, const QString& serverStore);

// The query (starting with "?") that asks for the view's rows on page `page`; without the page
// when it is 0.
QString ConsoleQueryText(const ConsoleView& view, int page = 0);

// The form that changes the filter, a GET of `path`, with the problems above it; with a choice
// of `vendors` (the purchases' page) when there are any.
QString ConsoleFilterForm(const ConsoleView& view, const QString& path,
                          const QList<ConsoleVendor>& vendors = {});

// Links to the page before and after the view's (`more`: rows follow); empty on a single page.
QString ConsolePager(const ConsoleView& view, const QString& path, bool more, const QString& label);

} // namespace mvpda::server
