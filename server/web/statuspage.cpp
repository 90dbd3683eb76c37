#include "statuspage.h"

#include "server/data/export.h"
#include "server/data/pagedatabase.h"
#include "server/data/uploadkinds.h"
#include "server/data/uploadlog.h"
#include "server/data/uploadrows.h"
#include "server/data/xlsxexport.h"
#include "server/link/server.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>
#include <QUrl>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

constexpr int TallyLimit = 200;
constexpr char XlsxType[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
constexpr int NewestRows = 20;
constexpr int LeadingFields = 3;
// Values come from the terminals; a long one is cut so that the page stays small.
constexpr qsizetype ShownLength = 40;

const QString Style =
    u"body{font-family:sans-serif;margin:1em;color:#222}"
    u"h1{font-size:1.4em}h2{font-size:1.1em;margin-top:1.5em;border-bottom:1px solid #ccc}"
    u"table{border-collapse:collapse}th,td{border:1px solid #ccc;padding:2px 8px;text-align:left}"
    u"th{background:#eee}td.n{text-align:right}.none{color:#777}"_s;

QString shown(const QString& text) {
    const QString cut = text.size() > ShownLength ? text.left(ShownLength) + u'…' : text;
    return cut.toHtmlEscaped();
}

QString cell(const QString& text) {
    return u"<td>"_s + shown(text) + u"</td>"_s;
}

QString numberCell(qint64 number) {
    return u"<td class=\"n\">%1</td>"_s.arg(number);
}

QString table(const QString& id, const QStringList& headings, const QStringList& rows,
              const QString& empty) {
    if (rows.isEmpty())
        return u"<p class=\"none\" id=\"%1\">%2</p>\n"_s.arg(id, empty);
    QString html = u"<table id=\"%1\"><tr>"_s.arg(id);
    for (const QString& heading : headings)
        html += u"<th>"_s + heading + u"</th>"_s;
    html += u"</tr>\n"_s;
    for (const QString& row : rows)
        html += u"<tr>"_s + row + u"</tr>\n"_s;
    return html + u"</table>\n"_s;
}

QString unreadable() {
    return u"<p class=\"none\">자료를 읽을 수 없습니다. 서버 기록을 확인하세요.</p>\n"_s;
}

QString kindCaption(const QString& table) {
    for (const catalogue::Upload& kind : catalogue::Uploads())
        if (kind.table == table)
            return kind.title;
    return table;
}

QString terminalsSection(const Server& server) {
    QStringList rows;
    for (const ConnectedTerminal& terminal : server.connectedTerminals())
        rows << cell(terminal.address) +
                    cell(terminal.number.isEmpty() ? u"-"_s : terminal.number) +
                    cell(terminal.since.toString(u"yyyy-MM-dd hh:mm:ss"_s));
    return u"<h2>접속 중인 단말기</h2>\n"_s + table(u"terminals"_s,
                                                    {u"주소"_s, u"단말기 번호"_s, u"접속 시각"_s},
                                                    rows, u"접속 중인 단말기가 없습니다."_s);
}

QString todaySection(Database& db, const QString& store, const QDateTime& now) {
    QString html = u"<h2>오늘 받은 자료</h2>\n"_s;
    const std::optional<QList<UploadTally>> tallies =
        UploadTallies(db, store, now.toString(u"yyyy-MM-dd 00:00:00"_s), TallyLimit);
    if (!tallies)
        return html + unreadable();
    QStringList rows;
    for (const UploadTally& tally : *tallies)
        rows << cell(kindCaption(tally.table)) + cell(tally.terminal) + numberCell(tally.uploads) +
                    numberCell(tally.rows) + cell(tally.first.mid(11)) + cell(tally.last.mid(11));
    html += table(u"today"_s,
                  {u"자료"_s, u"단말기"_s, u"받은 횟수"_s, u"행 수"_s, u"처음"_s, u"마지막"_s},
                  rows, u"오늘 받은 자료가 없습니다."_s);
    if (tallies->size() == TallyLimit)
        html += u"<p class=\"none\">처음 %1줄만 보입니다.</p>\n"_s.arg(TallyLimit);
    return html;
}

QString newestSection(Database& db, const QString& store) {
    const QString html = u"<h2>최근 받은 자료</h2>\n"_s;
    const std::optional<QList<StoredRow>> stored =
        NewestStoredRows(db, store, NewestRows, LeadingFields);
    if (!stored)
        return html + unreadable();
    QStringList rows;
    for (const StoredRow& row : *stored) {
        QStringList fields;
        for (const QString& field : row.fields)
            fields << shown(field);
        rows << cell(row.receivedAt) + cell(kindCaption(row.table)) + cell(row.terminal) +
                    u"<td>"_s + fields.join(u", "_s) + u"</td>"_s;
    }
    return html + table(u"recent"_s, {u"받은 시각"_s, u"자료"_s, u"단말기"_s, u"내용"_s}, rows,
                        u"받은 자료가 없습니다."_s);
}

// What the office's system has not taken through the API yet, by kind.
QString untakenSection(Database& db, const QString& store) {
    const QString html = u"<h2>사무실로 아직 가져가지 않은 자료</h2>\n"_s;
    const std::optional<QList<UntakenCount>> counts = CountUntakenUploads(db, store);
    if (!counts)
        return html + unreadable();
    QStringList rows;
    for (const UntakenCount& count : *counts)
        rows << cell(kindCaption(count.table)) + numberCell(count.rows);
    return html + table(u"untaken"_s, {u"자료"_s, u"행 수"_s}, rows, QString());
}

QString link(const QString& path, const QString& caption, bool post = false) {
    const QString target = QString::fromLatin1(QUrl::toPercentEncoding(path, "/?=&"));
    if (post)
        return u"<li><form method=\"post\" action=\"%1\"><button type=\"submit\">%2</button>"
               u"</form></li>\n"_s.arg(target, caption.toHtmlEscaped());
    return u"<li><a href=\"%1\">%2</a></li>\n"_s.arg(target, caption.toHtmlEscaped());
}

QString downloadsSection(const QList<PageLink>& moreDownloads) {
    QString html = u"<h2>내려받기</h2>\n<ul id=\"downloads\">\n"_s;
    for (const catalogue::Upload& kind : catalogue::Uploads()) {
        const TableSpec spec = UploadTable(kind);
        html += link(TableCsvPath(spec), u"%1 (%2.csv)"_s.arg(kind.title, spec.name));
        html += link(TableXlsxPath(spec), u"%1 (%2.xlsx)"_s.arg(kind.title, spec.name));
    }
    for (const PageLink& more : moreDownloads)
        html += link(more.path, more.caption, more.post);
    return html + u"</ul>\n"_s;
}

// Which store's server this is, and on which database; a central database's address without
// anything secret.
QString storeLine(const ServerDatabase& database) {
    const QString store = database.store.isEmpty() ? u"-"_s : database.store.toHtmlEscaped();
    return u"<p id=\"store\">매장 코드 <b>%1</b> · 데이터베이스 %2%3</p>\n"_s.arg(
        store, database.location.describe().toHtmlEscaped(),
        database.storeMasters && database.location.engine == Engine::Postgres
            ? u" (매장별 기준 정보)"_s
            : QString());
}

HttpResponse statusPage(Database& db, const Server& server, const QList<PageLink>& moreDownloads) {
    const QDateTime now = QDateTime::currentDateTime();
    const QString& store = server.database().store;
    const QString html =
        u"<!DOCTYPE html>\n<html lang=\"ko\"><head><meta charset=\"utf-8\">"
        u"<meta http-equiv=\"refresh\" content=\"10\"><link rel=\"icon\" href=\"data:,\">"
        u"<title>mvPDA 서버 상태</title>"
        u"<style>"_s +
        Style + u"</style></head>\n<body>\n<h1>mvPDA 서버 상태</h1>\n"_s +
        storeLine(server.database()) + u"<p>"_s + now.toString(u"yyyy-MM-dd hh:mm:ss"_s) +
        u" 기준, 10초마다 새로 고칩니다.</p>\n"_s + terminalsSection(server) +
        todaySection(db, store, now) + newestSection(db, store) + untakenSection(db, store) +
        downloadsSection(moreDownloads) + u"</body></html>\n"_s;
    return {200, "text/html; charset=utf-8", html.toUtf8(), {}, {}};
}

HttpResponse download(const QString& file, const QByteArray& type, const QString& name) {
    HttpResponse response{200, type, {}, file, {}};
    response.headers << qMakePair(QByteArray("Content-Disposition"),
                                  "attachment; filename=\"" + name.toLatin1() + '"');
    return response;
}

// Written anew over the file of the last request: a download of that one still reads the file it
// opened.
HttpResponse csvFile(Database& db, const TableSpec& spec, const QString& store,
                     const QString& file) {
    QSaveFile csv(file);
    if (!csv.open(QIODevice::WriteOnly) || !WriteTableCsv(db, spec, csv, store) || !csv.commit())
        return HttpErrorResponse(500);
    return download(file, "text/csv; charset=utf-8", spec.name + u".csv"_s);
}

HttpResponse xlsxFile(Database& db, const TableSpec& spec, const QString& store,
                      const QString& file, const XlsxOptions& options) {
    if (!WriteTableXlsx(db, spec, file, options, store))
        return HttpErrorResponse(500);
    return download(file, XlsxType, spec.name + u".xlsx"_s);
}

} // namespace

QString TableCsvPath(const TableSpec& table) {
    return u"/export/%1.csv"_s.arg(table.name);
}

QString TableXlsxPath(const TableSpec& table) {
    return u"/export/%1.xlsx"_s.arg(table.name);
}

void AddStatusPages(HttpRouter& router, PageDatabase& pages, const Server& server,
                    const QString& folder, const QList<PageLink>& moreDownloads) {
    const auto page = [&pages, &server, moreDownloads](const HttpRequest&) {
        return statusPage(pages.connection(), server, moreDownloads);
    };
    router.get(StatusPagePath, page);
    router.get(u"/status"_s, page);
    for (const catalogue::Upload& kind : catalogue::Uploads()) {
        const TableSpec spec = UploadTable(kind);
        const QString& store = server.database().store;
        router.get(TableCsvPath(spec),
                   [&pages, spec, store,
                    file = QDir(folder).filePath(spec.name + u".csv"_s)](const HttpRequest&) {
                       return csvFile(pages.connection(), spec, store, file);
                   });
        router.get(TableXlsxPath(spec),
                   [&pages, spec, store, file = QDir(folder).filePath(spec.name + u".xlsx"_s),
                    options = XlsxOptions{kind.title, folder, pages.log()}](const HttpRequest&) {
                       return xlsxFile(pages.connection(), spec, store, file, options);
                   });
    }
}

} // namespace mvpda::server
