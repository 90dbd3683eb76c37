/*
 * Tests the server's status pages and downloads against a live fixture: what uploads put in
 * upload_log, the front page's tallies, recent rows, untaken counts and terminal list, one store's
 * isolation on a shared database, escaping and clipping of hostile values, CSV and workbook
 * downloads that must match what ExportUploads writes, sign-in and token rules, pages built while
 * terminals keep being served, and the label sheet PDF. Terminals upload through TerminalClient
 * and StatusSite. The front page is read by routing a request straight to the status pages.
 * Downloads and the label sheet go over HTTP, where a session is needed.
 */
#include "server/data/export.h"
#include "server/data/uploadkinds.h"
#include "server/data/uploadrows.h"
#include "server/httpfetch.h"
#include "server/labels/labelpage.h"
#include "server/statussite.h"
#include "server/web/statuspage.h"
#include "server/xlsxbook.h"

#include <QDate>
#include <QFile>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

using Rows = QList<QStringList>;

// The upload kind for table tt_buy, whose start, row and end frames the tests send.
const catalogue::Upload& purchases() {
    return catalogue::UploadOf(u"tt_buy"_s);
}
const catalogue::Upload& slipShipments() {
    return catalogue::UploadOf(u"co_sale"_s);
}

// Fields show up on the page as buy_dt, com_cd and item_cd. In a served workbook the date lands in
// B and the item in D.
QStringList purchase(const QString& item) {
    return {u"2026-12-15"_s, u"C001"_s, item, u"0"_s, u"1000"_s, u"2"_s, u"2000"_s};
}
// A slip shipment row, which leads with the terminal number.
QStringList shipment(const QString& terminal, const QString& product) {
    // The fields after the terminal show up on the page as sale_dt, cust_cd and prod_no.
    return {terminal, u"2026-12-15"_s, u"K01"_s, product, u"10:00:00"_s, u"12.5"_s};
}

// `rows` print requests of distinct codes, stored at once.
void storePrintRequests(ServerFixture& server, int rows) {
    // The recursive CTE counts i from 1 to `rows`, so each code is distinct and 13 digits long:
    // rows = 3 stores 1000000000001 to 1000000000003. The size check on the served body relies on
    // those 13 digits per request.
    QVERIFY(server.db().ExecSql(
        server.db().QyInsert,
        u"insert into up_tt_barprint (store, terminal, item_cd, received_at) "
        u"with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
        u"select '', '127.0.0.1', cast(1000000000000 + i as text), '2026-06-15 09:00:00' from n"_s
            .arg(rows)));
    // Confirms that the single insert made exactly `rows` rows before any page reads them.
    QCOMPARE(server.count(u"up_tt_barprint"_s), rows);
}

// The content type each workbook download must carry.
const QByteArray XlsxType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// A workbook the pages served, read back; `kept` holds its file.
XlsxBook servedWorkbook(const Fetched& fetched, const QTemporaryDir& kept) {
    // ReadXlsx reads from a path, so the served body is written to disk first. The file lives only
    // as long as `kept`.
    QFile file(kept.filePath(u"served.xlsx"_s));
    // A failed open or short write returns a book carrying this message in place of sheets, so the
    // caller's check on `problem` fails with it.
    if (!file.open(QIODevice::WriteOnly) || file.write(fetched.body) != fetched.body.size())
        return {u"cannot keep the workbook"_s, {}, 0};
    // Closing flushes the bytes before ReadXlsx opens the file again.
    file.close();
    return ReadXlsx(file.fileName());
}

// The front page as anyone the server shows it to publicly sees it. Asked of the site's routes
// directly: over HTTP the front page wants a sign-in or the public status.
QString page(StatusSite& site, QNetworkAccessManager&, const QString& path = u"/"_s) {
    // The router and database are built anew on each call, so every call sees what is stored at
    // that moment. The log callback drops its lines.
    server::PageDatabase pages(site.server().target(), [](const QString&) {});
    QTemporaryDir folder;
    server::HttpRouter router;
    server::AddStatusPages(router, pages, site.server().server(), folder.path());
    // The request carries no sign-in, so this is the anonymous view.
    const server::HttpResponse response = router.route(server::HttpRequest{"GET", path});
    // Anything but 200 gives an empty string, so the callers' content checks fail instead of
    // reading an error page.
    return response.status == 200 ? QString::fromUtf8(response.body) : QString();
}

} // namespace

// Registers Rows so it can be a QFETCH column type.
Q_DECLARE_METATYPE(Rows)

class TestServerStatus : public QObject {
    Q_OBJECT
    QNetworkAccessManager network;

private Q_SLOTS:
    // Each row gives the table, the rows to upload, and the expected upload_log entries as
    // terminal, kind and row count, sorted.
    void uploadsAreRecordedByTerminal_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<Rows>("recorded"); // terminal, kind, rows
        // tt_buy rows carry no terminal number, so the client's address is logged in its place.
        QTest::newRow("kind without terminal number: the address")
            << u"tt_buy"_s << Rows{purchase(u"880001"_s), purchase(u"880002"_s)}
            << Rows{{u"127.0.0.1"_s, u"tt_buy"_s, u"2"_s}};
        QTest::newRow("rows with the terminal number")
            << u"co_sale"_s << Rows{shipment(u"07"_s, u"P1"_s), shipment(u"07"_s, u"P2"_s)}
            << Rows{{u"07"_s, u"co_sale"_s, u"2"_s}};
        // One upload is split by terminal number: 07 has one row and 08 has two, so there are two
        // log entries.
        QTest::newRow("two terminal numbers in one upload")
            << u"co_sale"_s
            << Rows{shipment(u"07"_s, u"P1"_s), shipment(u"08"_s, u"P2"_s),
                    shipment(u"08"_s, u"P3"_s)}
            << Rows{{u"07"_s, u"co_sale"_s, u"1"_s}, {u"08"_s, u"co_sale"_s, u"2"_s}};
        // An empty upload is still logged, with a count of 0.
        QTest::newRow("no rows") << u"tt_barprint"_s << Rows{}
                                 << Rows{{u"127.0.0.1"_s, u"tt_barprint"_s, u"0"_s}};
    }
    void uploadsAreRecordedByTerminal() {
        QFETCH(QString, table);
        QFETCH(Rows, rows);
        QFETCH(Rows, recorded);
        StatusSite site;
        TerminalClient terminal(site.server().port());
        QVERIFY(site.upload(terminal, catalogue::UploadOf(table), rows));
        Rows logged = site.server().rows(u"upload_log"_s, {u"terminal"_s, u"kind"_s, u"row_cnt"_s});
        // The log's row order is not fixed, so both sides are compared sorted.
        std::sort(logged.begin(), logged.end());
        QCOMPARE(logged, recorded);
        // `received_at` holds the date, a space, then the time. The pattern matches any time
        // today, and every expected entry must match it.
        const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
        QCOMPARE(site.server().count(u"upload_log"_s, u"received_at like '%1 %'"_s.arg(today)),
                 recorded.size());
    }

    void uploadNotStoredIsNotRecorded() {
        StatusSite site;
        TerminalClient terminal(site.server().port());
        // The start frame announces one row. The next frame is hand-built from raw bytes rather
        // than sent through sendRow.
        terminal.send(purchases().start, u"1"_s);
        terminal.sendRaw(BuildFrame(purchases().row.toUtf8(), "2026-12-15\x04\xff\xfe\x04"));
        terminal.send(purchases().end, purchases().end);
        // Waits for the server's own report before counting, so the count is not taken before the
        // end frame was handled.
        QVERIFY(site.server().waitForLog(u"purchases not stored"_s));
        // An upload the server failed to store leaves no log entry.
        QCOMPARE(site.server().count(u"upload_log"_s), 0);
    }

    void pageTalliesTodaysUploadsAndShowsTheNewestRows() {
        StatusSite site;
        TerminalClient first(site.server().port());
        TerminalClient second(site.server().port(), QHostAddress(u"127.0.0.2"_s));
        QVERIFY(site.upload(first, purchases(), {purchase(u"880001"_s), purchase(u"880002"_s)}));
        QVERIFY(site.upload(first, purchases(), {purchase(u"880003"_s)}));
        QVERIFY(site.upload(second, slipShipments(), {shipment(u"08"_s, u"P1"_s)}));
        const QString html = page(site, network);

        // By kind (its table) and terminal.
        Rows today;
        // The first four columns are the title, the terminal, the number of uploads and the number
        // of rows.
        for (const QStringList& row : TableRows(html, u"today"_s))
            today << row.mid(0, 4);
        QCOMPARE(today, (Rows{{u"출고 (생산전표)"_s, u"08"_s, u"1"_s, u"1"_s},
                              {u"매입"_s, u"127.0.0.1"_s, u"2"_s, u"3"_s}}));

        QStringList newest;
        // Columns 1 to 3 are the title, the terminal and a summary of the row's fields.
        for (const QStringList& row : TableRows(html, u"recent"_s))
            newest << row.value(1) + u'|' + row.value(2) + u'|' + row.value(3);
        // Rows stored in the same second come in either order.
        newest.sort();
        QCOMPARE(newest, (QStringList{
                             u"매입|127.0.0.1|buy_dt=2026-12-15, com_cd=C001, item_cd=880001"_s,
                             u"매입|127.0.0.1|buy_dt=2026-12-15, com_cd=C001, item_cd=880002"_s,
                             u"매입|127.0.0.1|buy_dt=2026-12-15, com_cd=C001, item_cd=880003"_s,
                             u"출고 (생산전표)|08|sale_dt=2026-12-15, cust_cd=K01, prod_no=P1"_s}));

        // What the office has not taken, by kind; marking the purchases taken clears theirs.
        const auto untaken = [&](const QString& title) {
            // The page is fetched again on every call, so it reflects marks made in between.
            for (const QStringList& row : TableRows(page(site, network), u"untaken"_s))
                if (row.value(0) == title)
                    return row.value(1);
            return QString();
        };
        // 2 + 1 purchase rows are untaken. A kind with no uploads still has a row showing 0.
        QCOMPARE(untaken(u"매입"_s), u"3"_s);
        QCOMPARE(untaken(u"출고 (생산전표)"_s), u"1"_s);
        QCOMPARE(untaken(u"재고 조사"_s), u"0"_s);
        // Returns how many rows were marked, here all three purchase rows and none of the
        // shipment.
        QCOMPARE(server::MarkUploadsTaken(site.server().db(), purchases(), 1000, std::nullopt,
                                          QDateTime::currentDateTime()),
                 3);
        QCOMPARE(untaken(u"매입"_s), u"0"_s);
        QCOMPARE(untaken(u"출고 (생산전표)"_s), u"1"_s);
    }

    // On a database several stores share, a store's page names it and shows its uploads only.
    void pageShowsItsOwnStoreOnly() {
        StatusSite site(u"0003"_s);
        // A second server for store 0004 on the same database as the site's store 0003.
        ServerFixture otherStore(site.server(), u"0004"_s);
        TerminalClient ours(site.server().port());
        TerminalClient theirs(otherStore.port());
        QVERIFY(site.upload(ours, purchases(), {purchase(u"880001"_s)}));
        // The other store's upload is sent frame by frame and awaited through its own log.
        theirs.send(purchases().start, u"2"_s);
        theirs.sendRow(purchases().row, purchase(u"990001"_s));
        theirs.sendRow(purchases().row, purchase(u"990002"_s));
        theirs.send(purchases().end, purchases().end);
        QVERIFY(otherStore.waitForLog(u"stored purchases: 2 rows"_s));

        const QString html = page(site, network);
        // The heading names the store code and the database argument, HTML-escaped.
        QVERIFY2(html.contains(u"매장 코드 <b>0003</b> · 데이터베이스 "_s +
                               site.server().databaseArgument().toHtmlEscaped()),
                 qPrintable(html));
        Rows today;
        for (const QStringList& row : TableRows(html, u"today"_s))
            today << row.mid(0, 4);
        QCOMPARE(today, (Rows{{u"매입"_s, u"127.0.0.1"_s, u"1"_s, u"1"_s}}));
        // Of three stored purchase rows, only this store's one is listed.
        QCOMPARE(TableRows(html, u"recent"_s).size(), 1);
        QVERIFY(site.signIn(network));
        // Downloads need a session, and the CSV is filtered by store like the page.
        const QString csv =
            QString::fromUtf8(Fetch(network, site.url(u"/export/up_tt_buy.csv"_s)).body);
        QVERIFY2(csv.contains(u"880001"_s) && !csv.contains(u"990001"_s), qPrintable(csv));
        QTemporaryDir kept;
        const XlsxBook book =
            servedWorkbook(Fetch(network, site.url(u"/export/up_tt_buy.xlsx"_s)), kept);
        QVERIFY2(book.problem.isEmpty(), qPrintable(book.problem));
        // Two rows: the header and this store's one row, whose item is in D2.
        QCOMPARE(book.sheets.value(0).rows, 2);
        QCOMPARE(book.sheets.value(0).cells.value(u"D2"_s).value, u"880001"_s);
    }

    void connectedTerminalsAreListedUntilTheyLeave() {
        StatusSite site;
        // Collects each listed terminal's address and number.
        const auto listed = [&] {
            Rows rows;
            for (const QStringList& row : TableRows(page(site, network), u"terminals"_s))
                rows << row.mid(0, 2);
            return rows;
        };
        // With nobody connected, the page shows its message for no connected terminals.
        QVERIFY(page(site, network).contains(u"접속 중인 단말기가 없습니다."_s));

        auto first = std::make_unique<TerminalClient>(site.server().port());
        // Connections are registered asynchronously, hence the retrying compare. A terminal shows
        // "-" until it sends a number.
        QTRY_COMPARE(listed(), (Rows{{u"127.0.0.1"_s, u"-"_s}}));
        QVERIFY(site.upload(*first, slipShipments(), {shipment(u"07"_s, u"P1"_s)}));
        // The number 07 from the shipment upload now stands beside the address.
        QCOMPARE(listed(), (Rows{{u"127.0.0.1"_s, u"07"_s}}));

        TerminalClient second(site.server().port(), QHostAddress(u"127.0.0.2"_s));
        QTRY_COMPARE(listed(), (Rows{{u"127.0.0.1"_s, u"07"_s}, {u"127.0.0.2"_s, u"-"_s}}));

        // Disconnecting drops the entry, while the other terminal stays listed.
        first->disconnect();
        QTRY_COMPARE(listed(), (Rows{{u"127.0.0.2"_s, u"-"_s}}));
        second.disconnect();
        QTRY_VERIFY(page(site, network).contains(u"접속 중인 단말기가 없습니다."_s));
    }

    void hostileValuesAreShownAsText() {
        StatusSite site;
        const QString script = u"<script>alert(1)</script>"_s;
        const QString attribute = u"\"><img src=x onerror=alert(1)>"_s;
        TerminalClient terminal(site.server().port());
        // A four-field row: the script as terminal number, the attribute breaker as date, 5000
        // characters as customer, and P1 as product.
        QVERIFY(site.upload(terminal, slipShipments(),
                            {{script, attribute, QString(5000, u'가'), u"P1"_s}}));
        const QString html = page(site, network);
        // Ensures the page was actually served, since an empty string would pass the checks that
        // follow.
        QVERIFY(!html.isEmpty());
        // Neither markup reaches the HTML as a raw tag.
        QVERIFY2(!html.contains(u"<script"_s) && !html.contains(u"<img"_s), qPrintable(html));
        // The long value never appears at length, not even 100 characters of it.
        QVERIFY(!html.contains(QString(100, u'가')));
        // Read back as cell text, the terminal number equals the script, so it was shown as text
        // and not dropped.
        QCOMPARE(TableRows(html, u"terminals"_s).value(0).value(1), script);
        QCOMPARE(TableRows(html, u"today"_s).value(0).value(1), script);
        // The long customer value is cut to 32 characters followed by an ellipsis.
        QCOMPARE(TableRows(html, u"recent"_s).value(0).value(3),
                 u"sale_dt=\"><img src=x onerror=alert(1)>, cust_cd="_s + QString(32, u'가') +
                     u"…, prod_no=P1"_s);

        // A terminal number longer than any is kept short.
        QVERIFY(site.upload(terminal, slipShipments(), {shipment(QString(5000, u'9'), u"P2"_s)}));
        // The server keeps at most 32 characters of a terminal number.
        QCOMPARE(site.server().server().connectedTerminals().value(0).number, QString(32, u'9'));
    }

    void eachKindDownloadsAsTheExportWritesIt() {
        StatusSite site;
        TerminalClient terminal(site.server().port());
        // A formula as the item, and a com_cd with a comma and a space, both to test quoting and
        // formula handling in CSV.
        QStringList formula = purchase(u"=HYPERLINK(\"http://x\",\"y\")"_s);
        formula[1] = u"한우, 등심"_s;
        QVERIFY(site.upload(terminal, purchases(), {formula, purchase(u"-527.27"_s)}));
        // A product beginning with '+' is another value a spreadsheet could read as a formula.
        QVERIFY(site.upload(terminal, slipShipments(), {shipment(u"07"_s, u"+1+2"_s)}));
        QTemporaryDir folder;
        QString error;
        // Writes each kind's files into `folder`, and the downloads must equal them byte for byte.
        QVERIFY2(server::ExportUploads(site.server().db(), folder.path(), error),
                 qPrintable(error));
        // The work of the day is for the office only.
        const Fetched anonymous = Fetch(network, site.url(u"/export/up_tt_buy.csv"_s));
        // Without a session the download redirects to the login page, carrying where to return.
        QCOMPARE(anonymous.status, 303);
        QVERIFY(anonymous.location.startsWith("/login?next="));
        QVERIFY(site.signIn(network));
        // Every upload table's CSV is compared with its exported file.
        for (const server::TableSpec& table : server::UploadTables()) {
            const Fetched csv = Fetch(network, site.url(server::TableCsvPath(table)));
            QCOMPARE(csv.status, 200);
            QCOMPARE(csv.contentType, QByteArray("text/csv; charset=utf-8"));
            QFile file(folder.filePath(table.name + u".csv"_s));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(csv.body, file.readAll());
        }
        const QString bought =
            QString::fromUtf8(Fetch(network, site.url(u"/export/up_tt_buy.csv"_s)).body);
        // The comma value is quoted. The formula is prefixed with an apostrophe, quoted, and has
        // its inner quotes doubled.
        QVERIFY2(bought.contains(u",\"한우, 등심\",\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\","_s),
                 qPrintable(bought));
        // An unknown table is not found in either format, even when signed in.
        QCOMPARE(Fetch(network, site.url(u"/export/up_unknown.csv"_s)).status, 404);
        QCOMPARE(Fetch(network, site.url(u"/export/up_unknown.xlsx"_s)).status, 404);
    }

    void eachKindDownloadsAsAWorkbookAsTheExportWritesIt() {
        StatusSite site;
        TerminalClient terminal(site.server().port());
        QVERIFY(
            site.upload(terminal, purchases(), {purchase(u"=HYPERLINK(\"http://x\",\"y\")"_s)}));
        QVERIFY(site.upload(terminal, slipShipments(), {shipment(u"07"_s, u"+1+2"_s)}));
        QTemporaryDir folder;
        QString error;
        QVERIFY2(server::ExportUploads(site.server().db(), folder.path(), error),
                 qPrintable(error));
        // Workbooks, too, redirect without a session.
        QCOMPARE(Fetch(network, site.url(u"/export/up_tt_buy.xlsx"_s)).status, 303);
        QVERIFY(site.signIn(network));
        for (const server::TableSpec& table : server::UploadTables()) {
            const Fetched served = Fetch(network, site.url(server::TableXlsxPath(table)));
            QCOMPARE(served.status, 200);
            QCOMPARE(served.contentType, XlsxType);
            QCOMPARE(served.disposition,
                     "attachment; filename=\"" + table.name.toLatin1() + ".xlsx\"");
            QTemporaryDir kept;
            const XlsxBook book = servedWorkbook(served, kept);
            QVERIFY2(book.problem.isEmpty(), qPrintable(book.problem));
            // No cell of a served workbook is a formula.
            QCOMPARE(book.formulas, 0);
            const XlsxBook exported = ReadXlsx(folder.filePath(table.name + u".xlsx"_s));
            QCOMPARE(book.sheets.size(), exported.sheets.size());
            QCOMPARE(book.sheets[0].name, exported.sheets[0].name);
            // The same cell references, and below the same values, as the workbook ExportUploads
            // wrote.
            QCOMPARE(book.sheets[0].cells.keys(), exported.sheets[0].cells.keys());
            for (auto cell = book.sheets[0].cells.cbegin(); cell != book.sheets[0].cells.cend();
                 ++cell)
                QCOMPARE(cell->value, exported.sheets[0].cells.value(cell.key()).value);
        }
        QTemporaryDir kept;
        const XlsxBook bought =
            servedWorkbook(Fetch(network, site.url(u"/export/up_tt_buy.xlsx"_s)), kept);
        // The sheet is named after the kind's title.
        QCOMPARE(bought.sheets.value(0).name, u"매입"_s);
        // The formula text is kept as the value of an inline string cell rather than prefixed as
        // in the CSV.
        QCOMPARE(bought.sheets.value(0).cells.value(u"D2"_s).value,
                 u"=HYPERLINK(\"http://x\",\"y\")"_s);
        QCOMPARE(bought.sheets.value(0).cells.value(u"D2"_s).type, u"inlineStr"_s);
        // F2 holds the 1000 field. No type attribute marks a number in the format, and B2's date
        // carries a date format.
        QCOMPARE(bought.sheets.value(0).cells.value(u"F2"_s).type, u""_s);
        QCOMPARE(bought.sheets.value(0).cells.value(u"B2"_s).format, u"yyyy-mm-dd"_s);
    }

    void pageLinksEveryDownload() {
        StatusSite site;
        const QString html = page(site, network);
        // Every upload table needs a CSV link and a workbook link.
        for (const server::TableSpec& table : server::UploadTables())
            for (const QString& type : {u"csv"_s, u"xlsx"_s})
                QVERIFY2(html.contains(u"<a href=\"/export/%1.%2\">"_s.arg(table.name, type)),
                         qPrintable(table.name + type));
        // The page reloads itself every 10 seconds.
        QVERIFY(html.contains(u"<meta http-equiv=\"refresh\" content=\"10\">"_s));
        // The same page is also served at /status.
        QVERIFY(page(site, network, u"/status"_s).contains(u"접속 중인 단말기"_s));
    }

    // What changes something is a button that posts, with the session's token, for a signed-in
    // user only; a link keeps its query.
    void moreDownloadsAreLinksOrButtons() {
        ServerFixture fixture;
        server::PageDatabase pages(fixture.target(), [](const QString&) {});
        QTemporaryDir folder;
        server::HttpRouter router;
        // Extra downloads as path, label and an optional flag. The flagged one changes something
        // and so must post.
        server::AddStatusPages(router, pages, fixture.server(), folder.path(),
                               {{u"/labels.pdf?all=1"_s, u"모든 <요청>"_s},
                                {u"/labels.pdf"_s, u"인쇄 & 표시"_s, true}});
        server::HttpRequest signedIn{"GET", u"/"_s};
        // A signed-in request whose session token is "token", which the form must echo as its csrf
        // field.
        signedIn.signIn = server::HttpSignIn{u"office"_s, {}, "token"};
        const QString html = QString::fromUtf8(router.route(signedIn).body);
        // The label is escaped and the link keeps its query string.
        QVERIFY2(html.contains(u"<li><a href=\"/labels.pdf?all=1\">모든 &lt;요청&gt;</a></li>"_s),
                 qPrintable(html));
        // The flagged entry becomes a form posting to its path, with the token in a hidden field.
        QVERIFY2(html.contains(u"<form method=\"post\" action=\"/labels.pdf\"><input "
                               u"type=\"hidden\" name=\"csrf\" value=\"token\"><button "
                               u"type=\"submit\">인쇄 &amp; 표시</button></form>"_s),
                 qPrintable(html));
        const QString open = QString::fromUtf8(router.route({"GET", u"/"_s}).body);
        QVERIFY2(open.contains(u"<li><a href=\"/labels.pdf?all=1\">모든 &lt;요청&gt;</a></li>"_s),
                 qPrintable(open));
        // Anonymous visitors still get the plain link, but no form.
        QVERIFY2(!open.contains(u"<form"_s), qPrintable(open));
    }

    // While a big page is built, a terminal that connects is served at once: pages are built
    // off the thread that accepts the terminals.
    void bigPagesDoNotHoldUpTerminals_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("requests");
        // 3000 requests on the label sheet and 200000 rows in the export keep each page busy long
        // enough to be watched.
        QTest::newRow("label sheet") << server::labels::LabelSheetPath << 3000;
        QTest::newRow("export") << u"/export/up_tt_barprint.csv"_s << 200000;
    }
    void bigPagesDoNotHoldUpTerminals() {
        QFETCH(QString, path);
        QFETCH(int, requests);
        ServerFixture fixture;
        storePrintRequests(fixture, requests);
        server::PageDatabase db(fixture.target(), [](const QString&) {});
        QTemporaryDir folder;
        server::HttpRouter pages;
        server::AddStatusPages(pages, db, fixture.server(), folder.path());
        // The label page joins the status pages on one router, so either path can be looked up.
        server::labels::AddLabelSheetPage(pages, db, db, folder.path(), [](const QString&) {});
        // The page as it is, watched.
        std::atomic<bool> started = false;
        std::atomic<bool> built = false;
        server::HttpRouter watched;
        // Copies the registered handler into a wrapper that flags when building starts and ends.
        // The flags are atomic because the handler runs off the test's thread.
        watched.get(path, [&, page = *pages.find(path)](const server::HttpRequest& request) {
            started = true;
            server::HttpResponse response = page(request);
            built = true;
            return response;
        });
        server::HttpServer http(
            std::move(watched), [](const QString&) {}, server::AccessList());
        QVERIFY(http.listen(QHostAddress::LocalHost, 0));

        QNetworkReply* reply = network.get(QNetworkRequest(QUrl(http.url() + path)));
        // Waits up to 20 seconds for the page to begin building.
        QVERIFY(QTest::qWaitFor([&] { return started.load(); }, 20000));
        TerminalClient terminal(fixture.port());
        // A terminal connecting now gets its probe answered with no frames ahead of the answer.
        QVERIFY(terminal.framesBeforeProbeAnswer().isEmpty());
        // If the page had finished first, the terminal's prompt service would prove nothing.
        QVERIFY2(!built, "the terminal was served after the page was built");
        QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 120000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        // Each request adds at least its 13-digit code, so the body must exceed requests × 13
        // bytes.
        QVERIFY(reply->readAll().size() > requests * 13);
        reply->deleteLater();
    }

    void labelSheetIsMadeOnRequest() {
        ServerFixture fixture;
        QMutex logMutex; // the page is built on a thread of its own
        QStringList log;
        const auto logLine = [&](const QString& line) {
            const QMutexLocker lock(&logMutex);
            log << line;
        };
        server::PageDatabase db(fixture.target(), logLine);
        // A second database handle, opened with the extra flag, is the one the page is given for
        // marking requests printed.
        server::PageDatabase writes(fixture.target(), logLine, true);
        QTemporaryDir folder;
        server::HttpRouter router;
        server::labels::AddLabelSheetPage(router, db, writes, folder.path(), logLine);
        server::HttpServer http(
            std::move(router), [](const QString&) {}, server::AccessList());
        // The test keeps a pointer to the sessions so it can open one directly, without a login
        // page.
        const auto sessions = std::make_shared<server::HttpSessions>();
        http.setSessions(sessions);
        QVERIFY(http.listen(QHostAddress::LocalHost, 0));
        const QUrl url(http.url() + server::labels::LabelSheetPath);
        // The office's session: its cookie with every request, its token with every form.
        const server::HttpSessions::Opened session = sessions->open(u"office"_s, {});
        const QList<QPair<QByteArray, QByteArray>> cookie{
            {"Cookie", QByteArray(server::SessionCookieName) + '=' + session.id}};
        // The token is percent-encoded because it travels in a form body.
        const QByteArray form =
            QByteArray("csrf=") + QUrl::toPercentEncoding(QString::fromLatin1(session.signIn.csrf));
        QNetworkAccessManager office; // without the cookies of the other tests' sites
        const auto send = [&](const QByteArray& method, const QUrl& target) {
            const bool post = method == "POST";
            return Send(office, method, target, post ? form : QByteArray(),
                        post ? cookie +
                                   QList<QPair<QByteArray, QByteArray>>{
                                       {"Content-Type", "application/x-www-form-urlencoded"}}
                             : cookie);
        };
        // With no session a GET redirects to sign-in. A POST is refused whether it has the token
        // without the cookie or the cookie without the token.
        QCOMPARE(Send(network, "GET", url).status, 303);
        QCOMPARE(Send(network, "POST", url, form,
                      {{"Content-Type", "application/x-www-form-urlencoded"}})
                     .status,
                 403);
        QCOMPARE(Send(network, "POST", url, {}, cookie).status, 403);

        // Before any request arrives, the sheet is not found and says why.
        const Fetched none = send("GET", url);
        QCOMPARE(none.status, 404);
        QVERIFY2(QString::fromUtf8(none.body).contains(u"받은 바코드 인쇄 요청이 없습니다."_s),
                 none.body.constData());

        TerminalClient terminal(fixture.port());
        const catalogue::Upload& prints = catalogue::UploadOf(u"tt_barprint"_s);
        const auto request = [&] {
            terminal.send(prints.start, u"1"_s);
            terminal.sendRow(prints.row, {u"8801043001014"_s});
            terminal.send(prints.end, prints.end);
            // Waiting for the probe answer ensures the request was stored before it is counted.
            terminal.framesBeforeProbeAnswer();
        };
        request();
        QCOMPARE(fixture.count(u"up_tt_barprint"_s), 1);
        // Looking at the sheet changes nothing; printing it marks its requests printed.
        for (const QByteArray method : {"GET", "GET", "POST"}) {
            const Fetched sheet = send(method, url);
            QCOMPARE(sheet.status, 200);
            QCOMPARE(sheet.contentType, QByteArray("application/pdf"));
            QVERIFY(sheet.body.startsWith("%PDF"));
        }
        // Once printed there is nothing new: not found, with a different message than before any
        // request.
        const Fetched printed = send("GET", url);
        QCOMPARE(printed.status, 404);
        QVERIFY2(QString::fromUtf8(printed.body).contains(u"새 바코드 인쇄 요청이 없습니다."_s),
                 printed.body.constData());
        // `all=1` still builds a sheet from requests already printed.
        QCOMPARE(send("GET", QUrl(url.toString() + u"?all=1"_s)).status, 200);
        // The same code asked for again is a new request.
        request();
        // The repeated code is new, so the first POST prints it and the second finds nothing.
        QCOMPARE(send("POST", url).status, 200);
        QCOMPARE(send("POST", url).status, 404);
        // The log is written on the page's thread, so it is read under the same lock.
        const QMutexLocker lock(&logMutex);
        QCOMPARE(log.size(), 2);
        QVERIFY2(log.first().contains(u"marked printed"_s), qPrintable(log.join(u'\n')));
    }
};

// Creates the application and runs each private slot, with each `_data` slot feeding its test. The
// moc include supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TestServerStatus)
#include "test_server_status.moc"
