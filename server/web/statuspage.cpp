/*
 * Builds the office console's today page and serves each upload kind's table as CSV and Excel
 * downloads. statusPage narrows the request's view to one store and today. It reads today's upload
 * tallies once and hands them to both the per-terminal and the per-kind sections. It then joins
 * every section into one body that reloads itself every ten seconds. Each section reads its own
 * rows and, when a read fails, shows its heading with the unreadable notice instead of failing the
 * whole page. AddStatusPages registers the page at two paths and, per upload kind, a CSV and an
 * XLSX route that write a fixed file in the given folder before sending it.
 */
#include "statuspage.h"

#include "consolechart.h"
#include "consolepage.h"
#include "consoletable.h"
#include "consoleview.h"
#include "server/data/consolequeries.h"
#include "server/data/export.h"
#include "server/data/fieldtext.h"
#include "server/data/pagedatabase.h"
#include "server/data/uploadkinds.h"
#include "server/data/uploadlog.h"
#include "server/data/uploadrows.h"
#include "server/data/xlsxexport.h"
#include "server/link/server.h"
#include "server/web/filedownload.h"
#include "takenpage.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>
#include <QUrl>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// The most tallies read for today; todaySection compares the count it got with this to tell the
// user the list was cut.
constexpr int TallyLimit = 200;
// The newest section shows 20 rows with only the first 3 fields of each.
constexpr int NewestRows = 20;
constexpr int LeadingFields = 3;
// Text from the database passes through ShownText before it goes into a cell.
QString shown(const QString& text) {
    return ShownText(text);
}

QString cell(const QString& text) {
    return u"<td>"_s + shown(text) + u"</td>"_s;
}

// A number needs no escaping: arg writes only digits and a sign. Class "n" right-aligns the cell.
QString numberCell(qint64 number) {
    return u"<td class=\"n\">%1</td>"_s.arg(number);
}

// Headings of numbers end in "#": right-aligned like their cells.
QString table(const QString& id, const QStringList& headings, const QStringList& rows,
              const QString& empty) {
    // With no rows the table gives way to a paragraph that keeps the table's id; `empty` may
    // itself be empty, as the untaken and the screen-reader hour tables pass.
    if (rows.isEmpty())
        return u"<p class=\"none\" id=\"%1\">%2</p>\n"_s.arg(id, empty);
    // aria-labelledby points at the "h-" id that heading() gives the section's h2, so both must be
    // built with the same id.
    QString html = u"<div class=\"scroll\"><table id=\"%1\" aria-labelledby=\"h-%1\">"
                   u"<thead><tr>"_s.arg(id);
    // For example "행 수#" becomes a right-aligned "행 수" column. Headings go in unescaped, and every
    // caller passes fixed text.
    for (const QString& heading : headings)
        html += heading.endsWith(u'#')
                    ? u"<th scope=\"col\" class=\"n\">"_s + heading.chopped(1) + u"</th>"_s
                    : u"<th scope=\"col\">"_s + heading + u"</th>"_s;
    html += u"</tr></thead>\n<tbody>\n"_s;
    for (const QString& row : rows)
        html += u"<tr>"_s + row + u"</tr>\n"_s;
    return html + u"</tbody></table></div>\n"_s;
}

QString heading(const QString& id, const QString& text) {
    return u"<h2 id=\"h-%1\">%2</h2>\n"_s.arg(id, text);
}

QString unreadable() {
    return UnreadableText();
}

// A linear search of the catalogue; a table no kind names is shown by its own name.
QString kindCaption(const QString& table) {
    for (const catalogue::Upload& kind : catalogue::Uploads())
        if (kind.table == table)
            return kind.title;
    return table;
}

// The key the rows of a connected terminal carry: its number when it gave one, else its address.
QString terminalKey(const ConnectedTerminal& terminal) {
    return terminal.number.isEmpty() ? terminal.address : terminal.number;
}

QString terminalsSection(const QList<ConnectedTerminal>& connected) {
    QStringList rows;
    for (const ConnectedTerminal& terminal : connected)
        rows << cell(terminal.address) +
                    cell(terminal.number.isEmpty() ? u"-"_s : terminal.number) +
                    cell(terminal.since.toString(u"yyyy-MM-dd hh:mm:ss"_s));
    return heading(u"terminals"_s, u"접속 중인 단말기"_s) +
           table(u"terminals"_s, {u"주소"_s, u"단말기 번호"_s, u"접속 시각"_s}, rows,
                 u"접속 중인 단말기가 없습니다."_s);
}

// Per terminal: what it sent today by kind, and when it was last seen.
QString terminalDaySection(const QList<UploadTally>& tallies,
                           const QList<ConnectedTerminal>& connected) {
    QStringList terminals;
    QHash<QString, QStringList> sent;
    QHash<QString, qint64> rows;
    QHash<QString, QString> last;
    // Tallies come one per kind and terminal; this folds them per terminal in first-seen order,
    // summing rows and keeping the later last time. For example, T1 with 5 rows of one kind and 3
    // of another gives one T1 line listing both and 8 rows. std::max compares the times as text,
    // which orders them as long as all share one fixed-width form.
    for (const UploadTally& tally : tallies) {
        if (!terminals.contains(tally.terminal))
            terminals << tally.terminal;
        sent[tally.terminal] << u"%1 %2행"_s.arg(kindCaption(tally.table)).arg(tally.rows);
        rows[tally.terminal] += tally.rows;
        last[tally.terminal] = std::max(last.value(tally.terminal), tally.last);
    }
    QStringList online;
    // A connected terminal that sent nothing today still gets a line, after those that did.
    for (const ConnectedTerminal& terminal : connected) {
        online << terminalKey(terminal);
        if (!terminals.contains(terminalKey(terminal)))
            terminals << terminalKey(terminal);
    }
    QStringList lines;
    for (const QString& terminal : terminals) {
        // Being connected wins over the last data time; mid(11) drops the "yyyy-MM-dd " part and
        // keeps the time.
        const QString seen = online.contains(terminal) ? u"접속 중"_s
                             : last.contains(terminal) ? u"마지막 자료 "_s + last[terminal].mid(11)
                                                       : QString();
        lines << cell(terminal) + u"<td>"_s + shown(sent.value(terminal).join(u", "_s)) +
                     u"</td>"_s + numberCell(rows.value(terminal)) + cell(seen);
    }
    return heading(u"terminal-day"_s, u"단말기별 오늘 보낸 자료"_s) +
           table(u"terminal-day"_s,
                 {u"단말기"_s, u"보낸 자료"_s, u"행 수#"_s, u"마지막으로 본 때"_s}, lines,
                 u"오늘 자료를 보낸 단말기가 없습니다."_s);
}

QString todaySection(const std::optional<QList<UploadTally>>& tallies) {
    const QString html = heading(u"today"_s, u"오늘 받은 자료"_s);
    // No tallies means the read failed, not that nothing came.
    if (!tallies)
        return html + unreadable();
    QStringList rows;
    for (const UploadTally& tally : *tallies)
        rows << cell(kindCaption(tally.table)) + cell(tally.terminal) + numberCell(tally.uploads) +
                    numberCell(tally.rows) + cell(tally.first.mid(11)) + cell(tally.last.mid(11));
    QString section =
        html + table(u"today"_s,
                     {u"자료"_s, u"단말기"_s, u"받은 횟수#"_s, u"행 수#"_s, u"처음"_s, u"마지막"_s},
                     rows, u"오늘 받은 자료가 없습니다."_s);
    // A list exactly TallyLimit long is taken as cut off, so the note also appears when there are
    // exactly 200 real tallies.
    if (tallies->size() == TallyLimit)
        section += u"<p class=\"none\">처음 %1줄만 보입니다.</p>\n"_s.arg(TallyLimit);
    return section;
}

// The rows received per hour and terminal, as a picture and as a table for screen readers.
QString hoursSection(Database& db, const ConsoleView& view, bool downloads) {
    // The selection follows the view's filter, which statusPage has narrowed to one store and
    // today.
    const ExportSelection hours = RowsPerHour(view.filter);
    QString html = heading(u"today-hours"_s, u"시간대별 받은 행"_s);
    // The buttons come only with a sign-in. They carry the view's query, so the files hold the
    // same rows as the chart.
    if (downloads)
        html += u"<p class=\"downloads\"><a class=\"button\" href=\"%1%3\">CSV</a>"
                u"<a class=\"button\" href=\"%2%3\">Excel</a></p>\n"_s.arg(
                    ConsoleCsvPath(hours.name), ConsoleXlsxPath(hours.name),
                    ConsoleQueryText(view).toHtmlEscaped());
    // A day has 24 hours for each terminal that sent rows.
    constexpr int MostTerminals = 200;
    // One page large enough for 24 hours of 200 terminals, 4800 rows.
    const std::optional<ConsoleRows> read = ReadConsoleRows(db, hours, 1, 24 * MostTerminals);
    if (!read)
        return html + unreadable();
    QStringList terminals;
    HourlyRows counts;
    QStringList lines;
    for (const QVariantList& row : read->rows) {
        const QString terminal = FieldText(row.value(0));
        const int hour = row.value(1).toString().toInt();
        const qint64 rows = row.value(2).toLongLong();
        // An hour outside 0 to 23 is left out of both the chart and the table.
        if (hour < 0 || hour > 23)
            continue;
        // A terminal's first row fixes its place in the chart and zeroes its 24 hours.
        if (!counts.contains(terminal)) {
            terminals << terminal;
            counts[terminal].fill(0);
        }
        // Added rather than assigned, so two rows for the same terminal and hour sum.
        counts[terminal][hour] += rows;
        lines << cell(terminal) + numberCell(hour) + numberCell(rows);
    }
    if (lines.isEmpty())
        return html + u"<p class=\"none\" id=\"hours-chart\">오늘 받은 행이 없습니다.</p>\n"_s;
    // The chart and a visually hidden table carry the same numbers; the table is the chart's text
    // for screen readers.
    return html + u"<div class=\"scroll\">"_s +
           HourlyChart(u"hours-chart"_s,
                       u"오늘 시간대별로 단말기에서 받은 행 수. 같은 숫자가 "
                       u"아래 표에 있습니다."_s,
                       terminals, counts) +
           u"</div>\n<div class=\"sr-only\">"_s +
           table(u"today-hours"_s, {u"단말기"_s, u"시#"_s, u"행 수#"_s}, lines, QString()) +
           u"</div>\n"_s;
}

QString newestSection(Database& db, const QString& store) {
    const QString html = heading(u"recent"_s, u"최근 받은 자료"_s);
    const std::optional<QList<StoredRow>> stored =
        NewestStoredRows(db, store, NewestRows, LeadingFields);
    if (!stored)
        return html + unreadable();
    QStringList rows;
    for (const StoredRow& row : *stored) {
        QStringList fields;
        // Each field is escaped on its own and then joined, so the cell is built by hand instead
        // of with cell().
        for (const QString& field : row.fields)
            fields << shown(field);
        rows << cell(row.receivedAt) + cell(kindCaption(row.table)) + cell(row.terminal) +
                    u"<td>"_s + fields.join(u", "_s) + u"</td>"_s;
    }
    return html + table(u"recent"_s, {u"받은 시각"_s, u"자료"_s, u"단말기"_s, u"내용"_s}, rows,
                        u"받은 자료가 없습니다."_s);
}

// What the office's system has not taken through the API yet, by kind; a signed-in user may mark
// a kind's rows taken up to the newest the page counted.
QString untakenSection(Database& db, const QString& store, const HttpRequest& request) {
    const QString html = heading(u"untaken"_s, u"사무실로 아직 가져가지 않은 자료"_s);
    // The numbers first: a row stored after them is counted but never marked by the button.
    QHash<QString, qint64> newest;
    // If any kind's number cannot be read, the whole section shows the unreadable notice.
    for (const catalogue::Upload& kind : catalogue::Uploads()) {
        const std::optional<qint64> last = LastUploadNumber(db, kind);
        if (!last)
            return html + unreadable();
        newest.insert(kind.table, *last);
    }
    const std::optional<QList<UntakenCount>> counts = CountUntakenUploads(db, store);
    if (!counts)
        return html + unreadable();
    // Without a sign-in, the section has neither the mark column nor the buttons.
    const bool marks = request.signIn.has_value();
    QStringList rows;
    for (const UntakenCount& count : *counts) {
        QString row = cell(kindCaption(count.table)) + numberCell(count.rows);
        // A button only for a kind with rows; its cursor is the number read before counting.
        if (marks)
            row += u"<td>"_s +
                   (count.rows > 0 ? TakenForm(request, catalogue::UploadOf(count.table),
                                               newest.value(count.table))
                                   : QString()) +
                   u"</td>"_s;
        rows << row;
    }
    QStringList headings{u"자료"_s, u"행 수#"_s};
    if (marks)
        headings << u"표시"_s;
    return html + table(u"untaken"_s, headings, rows, QString());
}

// Percent-encoding keeps "/", "?", "=" and "&", so a path with a query stays a working link. A
// posting link becomes a form with the request's CSRF field.
QString link(const QString& path, const QString& caption, bool post, const HttpRequest& request) {
    const QString target = QString::fromLatin1(QUrl::toPercentEncoding(path, "/?=&"));
    if (post)
        return u"<li><form method=\"post\" action=\"%1\">%2<button type=\"submit\">%3</button>"
               u"</form></li>\n"_s.arg(target, CsrfField(request), caption.toHtmlEscaped());
    return u"<li><a href=\"%1\">%2</a></li>\n"_s.arg(target, caption.toHtmlEscaped());
}

// A public view shows no forms: what changes something needs a sign-in.
QString downloadsSection(const QList<PageLink>& moreDownloads, const HttpRequest& request) {
    QString html = heading(u"downloads"_s, u"내려받기"_s) + u"<ul id=\"downloads\">\n"_s;
    for (const catalogue::Upload& kind : catalogue::Uploads()) {
        const TableSpec spec = UploadTable(kind);
        html +=
            link(TableCsvPath(spec), u"%1 (%2.csv)"_s.arg(kind.title, spec.name), false, request);
        html +=
            link(TableXlsxPath(spec), u"%1 (%2.xlsx)"_s.arg(kind.title, spec.name), false, request);
    }
    // A link that posts changes something and is listed only for a signed-in user.
    for (const PageLink& more : moreDownloads)
        if (!more.post || request.signIn)
            html += link(more.path, more.caption, more.post, request);
    return html + u"</ul>\n"_s;
}

// Which store's server this is, and on which database; a central database's address without
// anything secret.
QString storeLine(const ServerDatabase& database, const QString& store) {
    // An empty store code shows as "-".
    const QString shownStore = store.isEmpty() ? u"-"_s : store.toHtmlEscaped();
    // The note about per-store master data appears only for a Postgres database with storeMasters
    // set.
    return u"<p id=\"store\">매장 코드 <b>%1</b> · 데이터베이스 %2%3</p>\n"_s.arg(
        shownStore, database.location.describe().toHtmlEscaped(),
        database.storeMasters && database.location.engine == Engine::Postgres
            ? u" (매장별 기준 정보)"_s
            : QString());
}

// A store picker for a user of every store of a database of several.
QString storeForm(const ConsoleView& view) {
    // No picker when the view offers no stores to choose from.
    if (view.stores.isEmpty())
        return {};
    QString html = u"<form class=\"filter\" method=\"get\" action=\"/\"><label>매장 "
                   u"<select name=\"store\">"_s;
    for (const QString& store : view.stores)
        html += u"<option value=\"%1\"%2>%1</option>"_s.arg(
            store.toHtmlEscaped(), view.filter.store == store ? u" selected"_s : QString());
    return html + u"</select></label><button type=\"submit\">보기</button></form>\n"_s;
}

HttpResponse statusPage(Database& db, const Server& server, const QList<PageLink>& moreDownloads,
                        const HttpRequest& request) {
    // One time for the date filter, the start of today's tallies and the time printed on the page,
    // so all three agree.
    const QDateTime now = QDateTime::currentDateTime();
    // Today's page is of one store and today: only the store the query names counts.
    HttpRequest storeOnly = request;
    storeOnly.query.clear();
    if (request.query.hasQueryItem(u"store"_s))
        storeOnly.query.addQueryItem(u"store"_s,
                                     request.query.queryItemValue(u"store"_s, QUrl::FullyEncoded));
    ConsoleView view = ReadConsoleView(storeOnly, db, server.database().store);
    // The server's store unless the user picked another.
    view.filter.from = view.filter.to = now.date();
    view.filter.terminal.clear();
    view.filter.page = 1;
    if (!view.filter.store)
        view.filter.store = server.database().store;
    const QString store = *view.filter.store;
    // Connections are known only for this server's own store; another store's view lists none.
    const QList<ConnectedTerminal> connected =
        store == server.database().store ? server.connectedTerminals() : QList<ConnectedTerminal>();
    // Read from midnight today. On failure terminalDaySection gets an empty list, while
    // todaySection shows the unreadable notice.
    const std::optional<QList<UploadTally>> tallies =
        UploadTallies(db, store, now.toString(u"yyyy-MM-dd 00:00:00"_s), TallyLimit);
    QString problems;
    for (const QString& problem : view.problems)
        problems += u"<p class=\"error\" role=\"alert\">%1</p>\n"_s.arg(problem.toHtmlEscaped());
    const QString body =
        problems + storeForm(view) + storeLine(server.database(), store) + u"<p>"_s +
        now.toString(u"yyyy-MM-dd hh:mm:ss"_s) + u" 기준, 10초마다 새로 고칩니다.</p>\n"_s +
        terminalDaySection(tallies.value_or(QList<UploadTally>()), connected) +
        hoursSection(db, view, request.signIn.has_value()) + terminalsSection(connected) +
        todaySection(tallies) + untakenSection(db, store, request) + newestSection(db, store) +
        downloadsSection(moreDownloads, request);
    // The refresh tag matches the page's text: it reloads every 10 seconds.
    return ConsoleHtml(request, ConsoleSection::Today, body, 200,
                       u"<meta http-equiv=\"refresh\" content=\"10\">"_s);
}

// Written anew over the file of the last request: a download of that one still reads the file it
// opened.
HttpResponse csvFile(Database& db, const TableSpec& spec, const QString& store,
                     const QString& file) {
    // QSaveFile writes aside and replaces the file only on commit. If open, write or commit fails,
    // the answer is 500 and the previous file stays.
    QSaveFile csv(file);
    if (!csv.open(QIODevice::WriteOnly) || !WriteTableCsv(db, spec, csv, store) || !csv.commit())
        return HttpErrorResponse(500);
    return FileDownload(file, CsvContentType, spec.name + u".csv"_s);
}

HttpResponse xlsxFile(Database& db, const TableSpec& spec, const QString& store,
                      const QString& file, const XlsxOptions& options) {
    // WriteTableXlsx writes the file itself; a false result answers 500.
    if (!WriteTableXlsx(db, spec, file, options, store))
        return HttpErrorResponse(500);
    return FileDownload(file, XlsxContentType, spec.name + u".xlsx"_s);
}

} // namespace

// For example a table named "up_tt_buy" is served at "/export/up_tt_buy.csv".
QString TableCsvPath(const TableSpec& table) {
    return u"/export/%1.csv"_s.arg(table.name);
}

QString TableXlsxPath(const TableSpec& table) {
    return u"/export/%1.xlsx"_s.arg(table.name);
}

void AddStatusPages(HttpRouter& router, PageDatabase& pages, const Server& server,
                    const QString& folder, const QList<PageLink>& moreDownloads) {
    // pages and server are captured by reference and must outlive the router; moreDownloads is
    // copied.
    const auto page = [&pages, &server, moreDownloads](const HttpRequest& request) {
        return statusPage(pages.connection(), server, moreDownloads, request);
    };
    router.get(StatusPagePath, page, HttpAccess::SignedInOrPublic);
    router.get(u"/status"_s, page, HttpAccess::SignedInOrPublic);
    for (const catalogue::Upload& kind : catalogue::Uploads()) {
        const TableSpec spec = UploadTable(kind);
        // The store is fixed at registration: downloads always hold the server's own store.
        const QString& store = server.database().store;
        router.get(
            TableCsvPath(spec),
            [&pages, spec, store, file = QDir(folder).filePath(spec.name + u".csv"_s)](
                const HttpRequest&) { return csvFile(pages.connection(), spec, store, file); },
            HttpAccess::SignedIn);
        router.get(
            TableXlsxPath(spec),
            [&pages, spec, store, file = QDir(folder).filePath(spec.name + u".xlsx"_s),
             options = XlsxOptions{kind.title, folder, pages.log()}](const HttpRequest&) {
                return xlsxFile(pages.connection(), spec, store, file, options);
            },
            HttpAccess::SignedIn);
    }
}

} // namespace mvpda::server
