/*
 * Registers the console's GET routes, all of them requiring a sign-in. Each read section gets a
 * page that wraps its body in ConsoleHtml, and each exportable table gets a CSV and an XLSX route.
 * A Site value bundles the page database, the server and the output folder, and a copy goes into
 * every handler. Handlers read the request's filter through Site::view. Downloads first check the
 * filter, then write the table's selection into a file in the folder and answer with that file. A
 * bad filter gets the filter form with its messages and status 400 instead.
 */
#include "consolepages.h"

#include "consolepage.h"
#include "consolesections.h"
#include "consoletable.h"
#include "consoleview.h"
#include "server/data/consolequeries.h"
#include "server/data/pagedatabase.h"
#include "server/data/xlsxexport.h"
#include "server/link/server.h"
#include "server/web/filedownload.h"

#include <QDir>
#include <QSaveFile>

#include <functional>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// Downloads of one table with different filters are written into a few files by the filter, so
// that the folder holds a bounded number of them and two requests at once seldom share one.
constexpr uint FilesPerTable = 8;

using Selecting = std::function<ExportSelection(const ConsoleFilter&)>;

// `name` gives both download paths and the file names; `select` turns the page filter into what is
// exported.
struct ConsoleTable {
    QString name;
    Selecting select;
};

// Twelve tables; purchases and returns share PurchaseItems and differ only by its flag.
QList<ConsoleTable> consoleTables() {
    return {
        {u"purchases"_s, [](const ConsoleFilter& f) { return PurchaseItems(f, false); }},
        {u"purchase-returns"_s, [](const ConsoleFilter& f) { return PurchaseItems(f, true); }},
        {u"purchase-totals"_s, PurchaseTotals},
        {u"stock-counts"_s, StockCounts},
        {u"stock-disagreements"_s, StockDisagreements},
        {u"promotions-proposed"_s, ProposedPromotions},
        {u"promotions-running"_s, RunningPromotions},
        {u"print-requests"_s, PrintRequests},
        {u"meat-customers"_s, ShipmentsByCustomer},
        {u"meat-traceability"_s, ShipmentsByTraceabilityNo},
        {u"meat-stock"_s, CarcassStockByPlace},
        {u"today-hours"_s, RowsPerHour},
    };
}

// The file a download of the table with the view's filter is written into.
QString fileOf(const QString& folder, const QString& table, const ConsoleView& view,
               const QString& suffix) {
    // The store is added because ConsoleQueryText names it only when a store list is offered; this
    // way a user tied to one store does not map to the same key as another store's user. "*"
    // stands for all stores.
    const QString filter = ConsoleQueryText(view) + u'|' + view.filter.store.value_or(u"*"_s);
    // The hash modulo 8 gives a slot from 0 to 7, for example "console-purchases-3.csv". Filters
    // landing in the same slot write the same file.
    return QDir(folder).filePath(
        u"console-%1-%2.%3"_s.arg(table).arg(qHash(filter) % FilesPerTable).arg(suffix));
}

struct Site {
    PageDatabase& pages;
    const Server& server;
    QString folder;

    // Reads the filter with the server's store as the default store.
    ConsoleView view(const HttpRequest& request) const {
        return ReadConsoleView(request, pages.connection(), server.database().store);
    }
};

HttpResponse csvFile(const Site& site, const ConsoleTable& table, const HttpRequest& request) {
    const ConsoleView view = site.view(request);
    // A bad filter shows the form again under Today's title, with status 400, posting back to this
    // download path.
    if (!view.problems.isEmpty())
        return ConsoleHtml(request, ConsoleSection::Today,
                           ConsoleFilterForm(view, ConsoleCsvPath(table.name)), 400);
    const ExportSelection selection = table.select(view.filter);
    const QString file = fileOf(site.folder, table.name, view, u"csv"_s);
    // QSaveFile writes to a temporary file and replaces the named file only on commit, so a failed
    // write leaves the previous file whole. A failure at open, write or commit gives 500.
    QSaveFile csv(file);
    if (!csv.open(QIODevice::WriteOnly) ||
        !WriteSelectionCsv(site.pages.connection(), selection, csv) || !csv.commit())
        return HttpErrorResponse(500);
    return FileDownload(file, CsvContentType, table.name + u".csv"_s);
}

HttpResponse xlsxFile(const Site& site, const ConsoleTable& table, const HttpRequest& request) {
    const ConsoleView view = site.view(request);
    if (!view.problems.isEmpty())
        return ConsoleHtml(request, ConsoleSection::Today,
                           ConsoleFilterForm(view, ConsoleXlsxPath(table.name)), 400);
    const ExportSelection selection = table.select(view.filter);
    const QString file = fileOf(site.folder, table.name, view, u"xlsx"_s);
    // The workbook writer gets the selection's title, the folder and the database's log; a false
    // return gives 500.
    if (!WriteSelectionXlsx(site.pages.connection(), selection, file,
                            {selection.title, site.folder, site.pages.log()}))
        return HttpErrorResponse(500);
    return FileDownload(file, XlsxContentType, table.name + u".xlsx"_s);
}

} // namespace

void AddConsolePages(HttpRouter& router, PageDatabase& pages, const Server& server,
                     const QString& folder) {
    // The pages name no icon, but browsers ask for one with a PDF or a download: nothing to show.
    router.get(u"/favicon.ico"_s, [](const HttpRequest&) {
        // 204 with no body answers the browser's icon request without an error.
        return HttpResponse{204, {}, {}, {}, {}};
    });
    // Every handler gets its own copy of `site`, so this local may go out of scope; the references
    // inside it must stay valid for the router's life.
    const Site site{pages, server, folder};
    // `add` captures by reference but runs only within this function; the route's handler copies
    // `site`, `section` and `body`.
    const auto add = [&](ConsoleSection section,
                         std::function<QString(const Site&, const HttpRequest&)> body) {
        router.get(
            ConsolePath(section),
            [site, section, body](const HttpRequest& request) {
                return ConsoleHtml(request, section, body(site, request));
            },
            HttpAccess::SignedIn);
    };
    add(ConsoleSection::Purchases, [](const Site& s, const HttpRequest& request) {
        return PurchasesBody(s.pages.connection(), s.view(request));
    });
    add(ConsoleSection::Stock, [](const Site& s, const HttpRequest& request) {
        return StockBody(s.pages.connection(), s.view(request));
    });
    add(ConsoleSection::Promotions, [](const Site& s, const HttpRequest& request) {
        const ConsoleView view = s.view(request);
        // Print requests belong to one store, so the choice of all stores falls back to the
        // server's own store.
        return PromotionsBody(s.pages.connection(), view, request,
                              view.filter.store.value_or(s.server.database().store));
    });
    add(ConsoleSection::Meat, [](const Site& s, const HttpRequest& request) {
        return MeatBody(s.pages.connection(), s.view(request));
    });
    // Two routes per table: 24 downloads in all.
    for (const ConsoleTable& table : consoleTables()) {
        router.get(
            ConsoleCsvPath(table.name),
            [site, table](const HttpRequest& request) { return csvFile(site, table, request); },
            HttpAccess::SignedIn);
        router.get(
            ConsoleXlsxPath(table.name),
            [site, table](const HttpRequest& request) { return xlsxFile(site, table, request); },
            HttpAccess::SignedIn);
    }
}

} // namespace mvpda::server
