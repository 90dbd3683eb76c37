/*
 * Tests the console's pages and downloads by sending signed-in GET requests through an HttpRouter
 * that carries both the status pages and the console pages. Rows are put in place with
 * storeConsoleRows, fixture inserts or direct inserts into upload_log. The pages are read back
 * through TableRows, a regex over an svg chart, and table cells found by their id. Console signs
 * every request in as office, with an optional store, so each test chooses the store scope by
 * passing a store or none. A download answers with the path of a written file, which Console::file
 * reads back.
 */
#include "core/database.h"
#include "meat/base/gs1.h"
#include "server/consoledata.h"
#include "server/data/labelrequests.h"
#include "server/data/pagedatabase.h"
#include "server/statussite.h"
#include "server/web/consolepages.h"
#include "server/web/statuspage.h"
#include "server/xlsxbook.h"
#include "store/base/purchase.h"
#include "store/base/purchaselist.h"
#include "terminal/schema.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

using Rows = QList<QStringList>;

// One fixed day for every stored row, and the query that limits a page to that day alone.
const QString Day = u"2026-12-15"_s;
const QString DayQuery = u"from=2026-12-15&to=2026-12-15"_s;

// The console's pages of a server, asked of its routes with a signed-in user of `store` (every
// store when empty).
class Console {
public:
    // Both page sets share pages_, whose message callback drops everything, and get the fixture's
    // server and the path of folder_.
    explicit Console(ServerFixture& server) : pages_(server.target(), [](const QString&) {}) {
        server::AddStatusPages(router_, pages_, server.server(), folder_.path());
        server::AddConsolePages(router_, pages_, server.server(), folder_.path());
    }

    server::HttpResponse get(const QString& target, const QString& store = {}) {
        // The path is what routes; the query is kept fully encoded and handed to the page as the
        // request's query.
        const QUrl url(target);
        server::HttpRequest request{"GET", url.path()};
        request.query = QUrlQuery(url.query(QUrl::FullyEncoded));
        // Every request is signed in as office with the store given; an empty store means every
        // store.
        request.signIn = server::HttpSignIn{u"office"_s, store, "token"};
        return router_.route(request);
    }
    QString html(const QString& target, const QString& store = {}) {
        const server::HttpResponse response = get(target, store);
        // Any status other than 200 gives empty text, so a content check then fails. Pages with
        // bad filter values still answer 200 and show their message.
        return response.status == 200 ? QString::fromUtf8(response.body) : QString();
    }
    // The file a download was written into.
    QByteArray file(const server::HttpResponse& response) {
        // Empty when the response names no file that can be read.
        QFile served(response.file);
        return served.open(QIODevice::ReadOnly) ? served.readAll() : QByteArray();
    }

private:
    server::PageDatabase pages_;
    QTemporaryDir folder_;
    server::HttpRouter router_;
};

// A purchase for Day at 10:00, with buy price 1000 and sale price 1500, not a return; the count,
// the amount, the store and the vendor vary.
ConsoleRow purchase(const QString& terminal, const QString& item, const QString& count,
                    const QString& amount, const QString& store = {},
                    const QString& vendor = u"C1"_s) {
    return {store,
            terminal,
            Day + u" 10:00:00"_s,
            {{u"buy_dt"_s, Day},
             {u"com_cd"_s, vendor},
             {u"item_cd"_s, item},
             {u"back_fg"_s, u"0"_s},
             {u"buy_pp"_s, u"1000"_s},
             {u"buy_cnt"_s, count},
             {u"buy_amt"_s, amount},
             {u"sale_pp"_s, u"1500"_s}}};
}

// A line of the upload log: `rows` rows of a kind from a terminal at a moment.
void logUpload(ServerFixture& server, const QString& terminal, const QString& at, int rows,
               const QString& store = {}) {
    // Inserts straight into upload_log; every line written here is of kind tt_buy.
    QVERIFY(
        server.db().ExecSql(server.db().QyInsert,
                            u"insert into upload_log (terminal, kind, row_cnt, received_at, store) "
                            u"values (?, 'tt_buy', ?, ?, ?)"_s,
                            {terminal, rows, at, server::NotNull(store)}));
}

// Counts the bar rects inside the svg with the given id. DotMatchesEverythingOption lets the lazy
// match run across lines, and a chart that is missing gives 0.
qsizetype bars(const QString& html, const QString& chart) {
    const QRegularExpression svg(u"<svg id=\"%1\"(.*?)</svg>"_s.arg(chart),
                                 QRegularExpression::DotMatchesEverythingOption);
    return svg.match(html).captured(1).count(u"<rect class=\"bar\""_s);
}

QString cellWithId(const QString& html, const QString& id) {
    // The first td with the given id. There is no dot-all option, so the cell must sit on one
    // line.
    const QRegularExpression cell(u"<td[^>]*id=\"%1\"[^>]*>(.*?)</td>"_s.arg(id));
    return cell.match(html).captured(1);
}

// One column of the rows; value() gives empty text for rows that are too short.
QStringList column(const Rows& rows, int index) {
    QStringList cells;
    for (const QStringList& row : rows)
        cells << row.value(index);
    return cells;
}

} // namespace

// dir holds the terminal database of the totals test; each slot builds its own server.
class TestServerConsolePages : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private Q_SLOTS:
    // The page's totals are those the terminal's purchase list shows for the same rows: the sum
    // of the buy amounts, read as the terminal reads it and shown as it shows it.
    void purchaseTotalsAreTheTerminals() {
        // A terminal database on a file, brought to the current schema; the upgrade must return an
        // empty list.
        Database terminal(u"terminal"_s, Database::Logger());
        terminal.setFile(dir.filePath(u"terminal.db"_s));
        QCOMPARE(UpgradeDatabase(terminal), QStringList());
        // Each record is a purchase for Day and vendor C1, with its row computed as the terminal
        // computes it.
        const auto record = [&](const QString& item, double buy, double count, bool isReturn) {
            PurchaseEntry entry;
            entry.buy = Fixed::fromDouble(buy);
            entry.sale = Fixed::fromDouble(buy * 1.3);
            entry.count = Fixed::fromDouble(count);
            entry.isReturn = isReturn;
            QVERIFY(
                RecordPurchase(terminal, {Day, u"C1"_s, item}, entry, ComputePurchaseRow(entry)));
        };
        // Prices with cents, a fractional count and one return, so the page must round and handle
        // returns the same way as the terminal's own totals.
        record(u"880001"_s, 333.33, 3, false);
        record(u"880002"_s, 1234.55, 2.5, false);
        record(u"880003"_s, 0.07, 7, false);
        record(u"880004"_s, 999.99, 1, true);
        // The terminal's totals for the day and the vendor, which are the figures the page must
        // match.
        const std::optional<DayTotals> totals = ListTotals(terminal, {Day, u"C1"_s, {}});
        QVERIFY(totals);

        // The rows as the terminal sends them.
        ServerFixture server;
        // Read back as the terminal database holds them, with every field turned into text.
        const std::optional<QList<QSqlRecord>> sent = terminal.SelectRecords(
            u"select buy_dt, com_cd, item_cd, back_fg, buy_pp, buy_cnt, buy_amt, sale_pp "
            u"from tt_buy"_s);
        QVERIFY(sent && sent->size() == 4);
        for (const QSqlRecord& row : *sent) {
            // Stored as terminal 01 at 10:00 with no store, one row at a time.
            ConsoleRow stored{{}, u"01"_s, Day + u" 10:00:00"_s, {}};
            for (int i = 0; i < row.count(); ++i)
                stored.fields[row.fieldName(i)] = row.value(i).toString();
            storeConsoleRows(server, u"tt_buy"_s, {stored});
        }
        Console console(server);
        const QString html = console.html(u"/purchases?"_s + DayQuery);
        const Rows byVendor = TableRows(html, u"purchase-totals"_s);
        QVERIFY2(!byVendor.isEmpty(), qPrintable(html));
        // In the vendor totals table, column 2 is the count and column 3 the amount, compared as
        // NumToStr writes them.
        QCOMPARE(byVendor.first().value(3), NumToStr(totals->amount));
        QCOMPARE(byVendor.first().value(2), QString::number(totals->count));
        QCOMPARE(cellWithId(html, u"purchase-sum"_s), NumToStr(totals->amount));
        // Three purchases and one return: the return appears apart, in purchase-returns.
        QCOMPARE(TableRows(html, u"purchases"_s).size(), 3);
        QCOMPARE(column(TableRows(html, u"purchase-returns"_s), 2), QStringList{u"880004"_s});
    }

    // One bar per terminal and hour with rows, each titled; the numbers in a table too.
    void todayChartsTheRowsPerHour() {
        // Uploads for today: 01 at 9 twice (5 + 3 = 8) and at 14, 02 at 9, a terminal named with
        // markup at 20, and 02 yesterday, which must not count.
        ServerFixture server;
        const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
        logUpload(server, u"01"_s, today + u" 09:10:00"_s, 5);
        logUpload(server, u"01"_s, today + u" 09:40:00"_s, 3);
        logUpload(server, u"01"_s, today + u" 14:00:00"_s, 2);
        logUpload(server, u"02"_s, today + u" 09:00:00"_s, 4);
        // A terminal's number is shown as text, never read as markup or a placeholder.
        logUpload(server, u"<i>%1</i>"_s, today + u" 20:00:00"_s, 1);
        logUpload(server, u"02"_s,
                  QDate::currentDate().addDays(-1).toString(u"yyyy-MM-dd"_s) + u" 09:00:00"_s, 50);
        Console console(server);
        const QString html = console.html(u"/"_s);
        // Four terminal and hour pairs with rows today give four bars; yesterday's 50 rows add
        // none.
        QCOMPARE(bars(html, u"hours-chart"_s), 4);
        QVERIFY(html.contains(u"<title>&lt;i&gt;%1&lt;/i&gt; · 20시 · 1행</title>"_s));
        QVERIFY2(html.contains(u"<title>01 · 9시 · 8행</title>"_s), qPrintable(html));
        QVERIFY(html.contains(u"<title>02 · 9시 · 4행</title>"_s));
        QVERIFY(html.contains(u"role=\"img\" aria-label=\""_s));
        // Rows are ordered by terminal text, then by hour, which puts the name starting with <
        // last; that name comes back as plain text.
        QCOMPARE(TableRows(html, u"today-hours"_s), (Rows{{u"01"_s, u"9"_s, u"8"_s},
                                                          {u"01"_s, u"14"_s, u"2"_s},
                                                          {u"02"_s, u"9"_s, u"4"_s},
                                                          {u"<i>%1</i>"_s, u"20"_s, u"1"_s}}));
        // Keeps columns 0, 2 and 3 of terminal-day: the terminal, its rows for the day (5 + 3 + 2
        // = 10 for 01) and the time of its last data.
        Rows day;
        for (const QStringList& row : TableRows(html, u"terminal-day"_s))
            day << QStringList{row.value(0), row.value(2), row.value(3)};
        QCOMPARE(day, (Rows{{u"01"_s, u"10"_s, u"마지막 자료 14:00:00"_s},
                            {u"02"_s, u"4"_s, u"마지막 자료 09:00:00"_s},
                            {u"<i>%1</i>"_s, u"1"_s, u"마지막 자료 20:00:00"_s}}));
        // Today's page takes no dates: a date it is given is no problem of its own.
        QVERIFY(!console.html(u"/?from=x"_s).contains(u"class=\"error\""_s));
        // Each section of today's page carries its id.
        for (const QString& id :
             {u"terminals"_s, u"today"_s, u"recent"_s, u"untaken"_s, u"downloads"_s})
            QVERIFY2(html.contains(u"id=\"%1\""_s.arg(id)), qPrintable(id));
    }

    // Sorted by the difference's value, largest either way first; a bar for each difference of
    // the ten largest.
    void stockCountsSortedByTheDifferencesValue() {
        // st_cnt is n + 10 against an mm_cnt of 16, so item I<n> differs by n - 6. At a cost of
        // 100 the values run from -500 for I1 to +600 for I12, and I6 has none.
        ServerFixture server;
        QList<ConsoleRow> counts;
        // Item I<n> differs by n - 6 at a cost of 100: values -500 .. +600, one without a
        // difference; equal values by code.
        for (int n = 1; n <= 12; ++n)
            counts << ConsoleRow{{},
                                 u"01"_s,
                                 Day + u" 10:00:00"_s,
                                 {{u"item_cd"_s, u"I%1"_s.arg(n)},
                                  {u"st_tm"_s, u"10:00:00"_s},
                                  {u"st_cnt"_s, QString::number(n + 10)},
                                  {u"mm_cnt"_s, u"16"_s},
                                  {u"cost_pp"_s, u"100"_s}}};
        storeConsoleRows(server, u"tt_st"_s, counts);
        Console console(server);
        const QString html = console.html(u"/stock?"_s + DayQuery);
        // Twelve items but only ten bars: eleven differ, and only the ten largest get one.
        QCOMPARE(bars(html, u"stock-chart"_s), 10);
        // Ordered by size, either way, largest first: I12 at 600, then I1 and I11 at 500, I10 and
        // I2 at 400, and so on down to I6 at 0. Equal sizes are ordered by code as text, so I1
        // comes before I11 and I10 before I2.
        QCOMPARE(column(TableRows(html, u"stock-counts"_s), 1),
                 (QStringList{u"I12"_s, u"I1"_s, u"I11"_s, u"I10"_s, u"I2"_s, u"I3"_s, u"I9"_s,
                              u"I4"_s, u"I8"_s, u"I5"_s, u"I7"_s, u"I6"_s}));
        // Column 7 of the first row is I12's value, 600.
        QCOMPARE(TableRows(html, u"stock-counts"_s).first().value(7), u"600"_s);
        QVERIFY2(html.contains(u"<title>I1: -500</title>"_s), qPrintable(html));
    }

    // A store's user sees their store whatever the query says; a user of every store picks one.
    void storesAreApart() {
        // Two fixtures on one database, stores 0003 and 0004; rows and log lines for both stores
        // are stored through the first.
        ServerFixture first(server::ServerPolicy(), u"0003"_s);
        ServerFixture second(first, u"0004"_s);
        storeConsoleRows(first, u"tt_buy"_s,
                         {purchase(u"01"_s, u"ours"_s, u"1"_s, u"10"_s, u"0003"_s),
                          purchase(u"01"_s, u"theirs"_s, u"1"_s, u"10"_s, u"0004"_s)});
        logUpload(first, u"01"_s, Day + u" 10:00:00"_s, 1, u"0003"_s);
        logUpload(first, u"01"_s, Day + u" 10:00:00"_s, 1, u"0004"_s);
        Console console(first);
        const auto items = [&](const QString& query, const QString& store) {
            return column(TableRows(console.html(u"/purchases?"_s + query, store), u"purchases"_s),
                          2);
        };
        // A user of 0003 who asks for store 0004 still sees only 0003's rows, along with a notice.
        QCOMPARE(items(DayQuery + u"&store=0004"_s, u"0003"_s), QStringList{u"ours"_s});
        QVERIFY(console.html(u"/purchases?"_s + DayQuery + u"&store=0004"_s, u"0003"_s)
                    .contains(u"다른 매장의 자료는 볼 수 없습니다."_s));
        // A store's user gets no store picker.
        QVERIFY(
            !console.html(u"/purchases?"_s + DayQuery, u"0003"_s).contains(u"name=\"store\""_s));
        // A user of every store filters by the store field, or sees both stores' rows without it.
        QCOMPARE(items(DayQuery + u"&store=0004"_s, QString()), QStringList{u"theirs"_s});
        QCOMPARE(items(DayQuery, QString()), (QStringList{u"ours"_s, u"theirs"_s}));
        QVERIFY(console.html(u"/purchases?"_s + DayQuery, QString())
                    .contains(u"<option value=\"0004\">0004</option>"_s));
        // A download is refused when its filter is not the one asked for.
        const server::HttpResponse refused =
            console.get(u"/purchases.csv?"_s + DayQuery + u"&store=0004"_s, u"0003"_s);
        QCOMPARE(refused.status, 400);
        QVERIFY(refused.file.isEmpty() && !refused.body.contains("theirs"));
        const server::HttpResponse csv = console.get(u"/purchases.csv?"_s + DayQuery, u"0003"_s);
        QCOMPARE(csv.status, 200);
        const QString text = QString::fromUtf8(console.file(csv));
        QVERIFY2(text.contains(u"ours"_s) && !text.contains(u"theirs"_s), qPrintable(text));

        // At the server of a store that has sent nothing yet, a user of every store still finds
        // the others; that store's own user does not.
        ServerFixture quiet(first, u"0005"_s);
        Console quietConsole(quiet);
        const QString chain = quietConsole.html(u"/purchases?"_s + DayQuery, QString());
        QVERIFY2(chain.contains(u"<option value=\"0005\">0005</option>"_s) &&
                     chain.contains(u"<option value=\"0003\">0003</option>"_s),
                 qPrintable(chain));
        QVERIFY(!quietConsole.html(u"/purchases?"_s + DayQuery, u"0005"_s)
                     .contains(u"name=\"store\""_s));
    }

    // Bad values get a Korean message and the defaults; the page still answers.
    void badFilterValues_data() {
        // Each row is one bad filter value and the message expected for it on all four pages.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a date") << u"from=2026-13-45"_s << u"시작일이 날짜"_s;
        QTest::newRow("not a date at all") << u"to=%3Cx%3E"_s << u"종료일이 날짜"_s;
        QTest::newRow("from after to")
            << u"from=2026-12-16&to=2026-12-15"_s << u"시작일이 종료일보다 늦습니다."_s;
        QTest::newRow("page 0") << u"page=0"_s << u"쪽 번호가 올바르지 않습니다."_s;
        QTest::newRow("page not a number") << u"page=2x"_s << u"쪽 번호가 올바르지 않습니다."_s;
        // 41 characters is one over the 40 allowed; the vendor row's 19 zeros are one over its 18.
        QTest::newRow("terminal too long")
            << u"terminal="_s + QString(41, u'x') << u"단말기는 40자까지"_s;
        QTest::newRow("unknown store") << u"store=9999"_s << u"이 데이터베이스에는 다른 매장이"_s;
        QTest::newRow("vendor too long")
            << u"vendor="_s + QString(19, u'0') << u"거래처 코드는 18자까지"_s;
    }
    void badFilterValues() {
        QFETCH(QString, query);
        QFETCH(QString, message);
        ServerFixture server;
        Console console(server);
        // Each page must show the message. The from field is checked for today's date only on the
        // date rows.
        for (const QString& path : {u"/purchases"_s, u"/stock"_s, u"/promotions"_s, u"/meat"_s}) {
            const QString html = console.html(path + u'?' + query);
            QVERIFY2(html.contains(message), qPrintable(path + html));
            QVERIFY2(html.contains(u"name=\"from\" value=\"%1\""_s.arg(
                         QDate::currentDate().toString(u"yyyy-MM-dd"_s))) ||
                         query.startsWith(u"page"_s) || query.startsWith(u"terminal"_s) ||
                         query.startsWith(u"store"_s) || query.startsWith(u"vendor"_s),
                     qPrintable(html));
        }
        // The CSV download refuses every one of these bad values with 400 instead of using the
        // defaults.
        QCOMPARE(console.get(u"/purchases.csv?"_s + query).status, 400);
    }

    // Page 2 of 250 rows, with links that keep the filter.
    void pagesKeepTheFilter() {
        // 250 rows from terminal 07 A with codes P001 to P250; a page holds 100 of them.
        ServerFixture server;
        QList<ConsoleRow> rows;
        for (int i = 1; i <= 250; ++i)
            rows << purchase(u"07 A"_s, u"P%1"_s.arg(i, 3, 10, QChar(u'0')), u"1"_s, u"1000"_s);
        storeConsoleRows(server, u"tt_buy"_s, rows);
        Console console(server);
        // Page 2 starts at P101, and its links keep from, to and the terminal, which is encoded as
        // 07%20A and joined with &amp;.
        const QString html = console.html(u"/purchases?"_s + DayQuery + u"&terminal=07+A&page=2"_s);
        const Rows shown = TableRows(html, u"purchases"_s);
        QCOMPARE(shown.size(), 100);
        QCOMPARE(shown.first().value(2), u"P101"_s);
        QVERIFY2(html.contains(u"<a rel=\"prev\" href=\"/purchases?from=2026-12-15&amp;"
                               u"to=2026-12-15&amp;terminal=07%20A&amp;page=1\">"_s),
                 qPrintable(html));
        QVERIFY(html.contains(u"terminal=07%20A&amp;page=3\">다음 쪽</a>"_s));
        const QString last =
            console.html(u"/purchases?"_s + DayQuery + u"&terminal=07%20A&page=3"_s);
        // Page 3 holds the last 50 rows and has no link to a next page.
        QCOMPARE(TableRows(last, u"purchases"_s).size(), 50);
        QVERIFY(!last.contains(u"다음 쪽"_s));
        // The downloads take every row of the filter.
        QCOMPARE(QString::fromUtf8(console.file(console.get(u"/purchases.csv?"_s + DayQuery +
                                                            u"&terminal=07+A"_s)))
                     .count(u"\r\n"_s),
                 251);
        QCOMPARE(console.file(console.get(u"/purchases.csv?"_s + DayQuery + u"&terminal=08"_s))
                     .count('\n'),
                 1);
    }

    // Values from terminals and masters are shown as text.
    void hostileValuesAreEscaped() {
        // A vendor name with tags, quotes and an ampersand, plus a terminal and an item that carry
        // markup.
        ServerFixture server;
        server.insert(u"mm_com"_s, {{u"C1"_s, u"<b>\"상사\" & co</b>"_s}});
        storeConsoleRows(
            server, u"tt_buy"_s,
            {purchase(u"<script>x</script>"_s, u"<img src=x onerror=y>"_s, u"1"_s, u"1"_s)});
        Console console(server);
        const QString html =
            console.html(u"/purchases?"_s + DayQuery + u"&terminal=%3Cscript%3Ex%3C/script%3E"_s);
        QVERIFY2(!html.contains(u"<script"_s) && !html.contains(u"<img"_s) &&
                     !html.contains(u"<b>\""_s),
                 qPrintable(html));
        QVERIFY(html.contains(u"&lt;img src=x onerror=y&gt;"_s));
        // A %1 typed into the terminal field is shown exactly as typed and never replaced as a
        // placeholder.
        const QString placeholder = console.html(u"/purchases?terminal=%251"_s);
        QVERIFY2(placeholder.contains(u"name=\"terminal\" value=\"%1\" maxlength=\"40\""_s),
                 qPrintable(placeholder));
        QVERIFY(html.contains(u"&lt;b&gt;&quot;상사&quot; &amp; co&lt;/b&gt;"_s));
        // TableRows gives the vendor cell back as its original text.
        QCOMPARE(TableRows(html, u"purchases"_s).value(0).value(1), u"<b>\"상사\" & co</b>"_s);
    }

    // A workbook of the filter's rows, named and headed in Korean.
    void workbookWithTheFilter() {
        // Two purchases; the workbook filtered to terminal 02 holds a heading row and B1's row,
        // with its item in column C and its amount in column G.
        ServerFixture server;
        storeConsoleRows(server, u"tt_buy"_s,
                         {purchase(u"01"_s, u"A1"_s, u"2"_s, u"2000"_s),
                          purchase(u"02"_s, u"B1"_s, u"3"_s, u"3000"_s, {}, u"C2"_s)});
        Console console(server);
        const server::HttpResponse response =
            console.get(u"/purchases.xlsx?"_s + DayQuery + u"&terminal=02"_s);
        QCOMPARE(response.status, 200);
        const XlsxBook book = ReadXlsx(response.file);
        QVERIFY2(book.problem.isEmpty(), qPrintable(book.problem));
        QCOMPARE(book.sheets.value(0).name, u"매입"_s);
        QCOMPARE(book.sheets.value(0).rows, 2);
        QCOMPARE(book.sheets.value(0).cells.value(u"A1"_s).value, u"거래처 코드"_s);
        QCOMPARE(book.sheets.value(0).cells.value(u"C2"_s).value, u"B1"_s);
        QCOMPARE(book.sheets.value(0).cells.value(u"G2"_s).value, u"3000"_s);
        // The stock count workbook also answers 200 when no counts are stored.
        QCOMPARE(console.get(u"/stock-counts.xlsx?"_s + DayQuery).status, 200);
    }

    // One vendor's purchases: chosen from the vendor master, on the page, in its totals and in
    // its workbook.
    void purchasesOfOneVendor() {
        ServerFixture server;
        // Vendor C2's name contains markup; it must show escaped in the picker and as plain text
        // in the workbook.
        server.insert(u"mm_com"_s, {{u"C1"_s, u"가나상사"_s}, {u"C2"_s, u"<다라>유통"_s}});
        storeConsoleRows(server, u"tt_buy"_s,
                         {purchase(u"01"_s, u"A1"_s, u"2"_s, u"2000"_s),
                          purchase(u"01"_s, u"B1"_s, u"3"_s, u"3000"_s, {}, u"C2"_s),
                          purchase(u"02"_s, u"B2"_s, u"1"_s, u"500"_s, {}, u"C2"_s)});
        Console console(server);
        const QString html = console.html(u"/purchases?"_s + DayQuery + u"&vendor=C2"_s);
        QVERIFY2(html.contains(u"<option value=\"C2\" selected>&lt;다라&gt;유통 (C2)</option>"_s),
                 qPrintable(html));
        QVERIFY(html.contains(u"<option value=\"C1\">가나상사 (C1)</option>"_s));
        QCOMPARE(column(TableRows(html, u"purchases"_s), 2), (QStringList{u"B1"_s, u"B2"_s}));
        // The sum of C2's amounts, 3000 + 500, shown with a thousands separator as 3,500.
        QCOMPARE(cellWithId(html, u"purchase-sum"_s), u"3,500"_s);
        QVERIFY(
            html.contains(u"/purchases.xlsx?from=2026-12-15&amp;to=2026-12-15&amp;vendor=C2"_s));
        const server::HttpResponse response =
            console.get(u"/purchases.xlsx?"_s + DayQuery + u"&vendor=C2"_s);
        QCOMPARE(response.status, 200);
        const XlsxBook book = ReadXlsx(response.file);
        // A heading row plus C2's two rows.
        QCOMPARE(book.sheets.value(0).rows, 3);
        QCOMPARE(book.sheets.value(0).cells.value(u"B2"_s).value, u"<다라>유통"_s);
        QCOMPARE(book.sheets.value(0).cells.value(u"C3"_s).value, u"B2"_s);
    }

    // The proposed promotions, and the print requests with the print button and a preview.
    void promotionsAndPrintRequests() {
        ServerFixture server;
        // One proposed promotion for 880001 from terminal 01, and two print requests, one of them
        // for an item with no master row.
        server.insert(u"mm_items"_s, {{u"880001"_s, u"우유"_s}});
        storeConsoleRows(server, u"mm_bar"_s,
                         {{{},
                           u"01"_s,
                           Day + u" 11:00:00"_s,
                           {{u"item_cd"_s, u"880001"_s},
                            {u"ev_f_date"_s, u"2026-12-20"_s},
                            {u"ev_t_date"_s, u"2026-12-24"_s},
                            {u"ev_sale_pp"_s, u"900"_s}}}});
        storeConsoleRows(server, u"tt_barprint"_s,
                         {{{}, u"01"_s, Day + u" 11:00:00"_s, {{u"item_cd"_s, u"880001"_s}}},
                          {{}, u"02"_s, Day + u" 11:00:00"_s, {{u"item_cd"_s, u"990001"_s}}}});
        Console console(server);
        const QString html = console.html(u"/promotions?"_s + DayQuery);
        const Rows proposed = TableRows(html, u"promotions-proposed"_s);
        QCOMPARE(proposed.size(), 1);
        QCOMPARE(proposed.first().mid(0, 4),
                 (QStringList{u"01"_s, u"880001"_s, u"우유"_s, u"2026-12-20"_s}));
        QCOMPARE(column(TableRows(html, u"label-requests"_s), 0),
                 (QStringList{u"880001"_s, u"990001"_s}));
        // The print button posts with the csrf token, and the preview link fetches the same path.
        QVERIFY2(html.contains(u"<form method=\"post\" action=\"/labels.pdf\"><input "
                               u"type=\"hidden\" name=\"csrf\" value=\"token\">"_s),
                 qPrintable(html));
        QVERIFY(html.contains(u"<a class=\"button\" href=\"/labels.pdf\">"_s));
        // The day's requests, printed or not, as a table of their own and its downloads.
        const auto requests = [&] {
            return TableRows(console.html(u"/promotions?"_s + DayQuery), u"print-requests"_s);
        };
        // Item 990001 has no master and so an empty name; the printed column stays empty until the
        // requests are printed.
        QCOMPARE(requests(), (Rows{{u"01"_s, u"880001"_s, u"우유"_s, Day + u" 11:00:00"_s, {}},
                                   {u"02"_s, u"990001"_s, {}, Day + u" 11:00:00"_s, {}}}));
        // Numbered as stored uploads are.
        QVERIFY(server.db().ExecSql(server.db().QyInsert,
                                    u"update up_tt_barprint set upload_seq = "
                                    u"case when item_cd = '880001' then 1 else 2 end"_s));
        const std::optional<server::LabelBatch> batch =
            server::NextLabelBatch(server.db(), {}, false);
        QVERIFY(batch);
        // Marking the batch printed fills the last column of both requests with the printed mark,
        // in the CSV download too.
        QVERIFY(server::MarkLabelsPrinted(server.db(), {}, *batch, QDateTime::currentDateTime()));
        QCOMPARE(column(requests(), 4), (QStringList{u"출력함"_s, u"출력함"_s}));
        const QString csv =
            QString::fromUtf8(console.file(console.get(u"/print-requests.csv?"_s + DayQuery)));
        QVERIFY2(csv.contains(u"990001"_s) && csv.contains(u"출력함"_s), qPrintable(csv));
        QCOMPARE(console.get(u"/print-requests.xlsx?"_s + DayQuery).status, 200);
    }

    // Cartons and weights per customer, the weight of another firm's label read from it.
    void meatShipmentsWithLabelWeights() {
        ServerFixture server;
        server.insert(u"mm_cust"_s, {{u"K1"_s, u"한우식당"_s}});
        // The product number is a GS1 string: the ]C1 prefix, the GTIN with its check digit, then
        // AI 3102 with 001250, which reads as 12.50 kg with two decimals.
        const QString gtin = u"0880123456789"_s;
        const QString label = u"]C101"_s + gtin + Gs1CheckDigit(gtin) + u"3102001250"_s;
        const auto ex = [&](const QString& customer, const QString& product) {
            return ConsoleRow{{},
                              u"01"_s,
                              Day + u" 10:00:00"_s,
                              {{u"sale_dt"_s, Day},
                               {u"cust_cd"_s, customer},
                               {u"prod_no"_s, product},
                               {u"id_no"_s, u"002012345678"_s}}};
        };
        // K1 ships the labelled carton and K2 ships a plain product number that carries no weight.
        storeConsoleRows(server, u"co_sale_ex"_s, {ex(u"K1"_s, label), ex(u"K2"_s, u"PLAIN123"_s)});
        storeConsoleRows(server, u"co_stock"_s,
                         {{{},
                           u"01"_s,
                           Day + u" 10:00:00"_s,
                           {{u"st_dt"_s, Day}, {u"prod_no"_s, u"X1"_s}, {u"changko"_s, u"A"_s}}}});
        Console console(server);
        const QString html = console.html(u"/meat?"_s + DayQuery);
        // K2 has no master name, and its plain product shows - as its weight.
        QCOMPARE(TableRows(html, u"meat-customers"_s),
                 (Rows{{u"K1"_s, u"한우식당"_s, u"1"_s, u""_s, u"1"_s, u"12.50"_s},
                       {u"K2"_s, u""_s, u"1"_s, u""_s, u"1"_s, u"-"_s}}));
        // Both shipments share one traceability number, which is counted twice.
        QCOMPARE(TableRows(html, u"meat-traceability"_s),
                 (Rows{{u"002012345678"_s, u"2"_s, u"2"_s, u""_s}}));
        // One stock row in warehouse A, first and last seen on Day.
        QCOMPARE(TableRows(html, u"meat-stock"_s), (Rows{{u"A"_s, u"1"_s, Day, Day}}));
    }

    // Every table and picture of the pages as a phone shows it: inside a box that scrolls.
    void tablesHaveHeadingsAndScroll() {
        // The table sits inside a scroll div with aria-labelledby, numeric headings carry class n,
        // and the workbook link is built from the filter.
        ServerFixture server;
        storeConsoleRows(server, u"tt_buy"_s, {purchase(u"01"_s, u"A1"_s, u"2"_s, u"2000"_s)});
        Console console(server);
        const QString html = console.html(u"/purchases?"_s + DayQuery);
        QVERIFY(html.contains(u"<div class=\"scroll\"><table id=\"purchases\" "
                              u"aria-labelledby=\"h-purchases\">"_s));
        QVERIFY(html.contains(u"<th scope=\"col\" class=\"n\">수량</th>"_s));
        QVERIFY(html.contains(u"<a class=\"button\" href=\"/purchases.xlsx?from=2026-12-15&amp;"
                              u"to=2026-12-15\">"_s));
    }
};

QTEST_GUILESS_MAIN(TestServerConsolePages)
#include "test_server_console_pages.moc"
