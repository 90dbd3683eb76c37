#include "labelpage.h"

#include "labelsheet.h"
#include "server/data/labelrequests.h"
#include "server/data/pagedatabase.h"

#include <QDateTime>
#include <QDir>

namespace mvpda::server::labels {

namespace {

using namespace Qt::StringLiterals;

HttpResponse textPage(int status, const QString& text) {
    return {status, "text/plain; charset=utf-8", text.toUtf8() + '\n', {}, {}};
}

// The sheet of the requests not printed yet (of all with "?all=1"); marked printed when
// `marks` is given.
HttpResponse labelSheet(Database& db, Database* marks, const HttpRequest& request,
                        const QString& store, const QString& file, const ServerLog& log) {
    const bool all = request.query.queryItemValue(u"all"_s) == u"1"_s;
    const std::optional<LabelBatch> batch = NextLabelBatch(db, store, all);
    if (!batch)
        return textPage(500, u"라벨을 만들지 못했습니다. 서버 기록을 확인하세요."_s);
    if (CountLabelRequests(db, store, *batch).value_or(-1) == 0)
        return textPage(404, all || batch->after == 0
                                 ? u"받은 바코드 인쇄 요청이 없습니다. 단말기에서 인쇄 요청을 "
                                   u"보낸 뒤 다시 여세요."_s
                                 : u"새 바코드 인쇄 요청이 없습니다. 모든 요청을 다시 인쇄하려면 "
                                   u"/labels.pdf?all=1 을 여세요."_s);
    QString error;
    // Written anew over the file of the last request: a download of that one still reads the
    // file it opened.
    const std::optional<SheetSummary> sheet =
        WriteLabelSheet(db, file, QDateTime::currentDateTime(), error, store, *batch);
    if (!sheet) {
        log(u"label sheet not made: "_s + error);
        return textPage(500, u"라벨을 만들지 못했습니다. 서버 기록을 확인하세요."_s);
    }
    if (marks && !MarkLabelsPrinted(*marks, store, *batch, QDateTime::currentDateTime())) {
        log(u"label sheet made, but its requests could not be marked printed"_s);
        return textPage(500, u"라벨을 인쇄됨으로 표시하지 못했습니다. 서버 기록을 확인하세요."_s);
    }
    if (marks)
        log(u"label sheet of %1 label(s) made and marked printed"_s.arg(sheet->labels));
    HttpResponse response{200, "application/pdf", {}, file, {}};
    response.headers << qMakePair(QByteArray("Content-Disposition"),
                                  QByteArray("inline; filename=\"labels.pdf\""));
    return response;
}

} // namespace

void AddLabelSheetPage(HttpRouter& router, PageDatabase& pages, PageDatabase& writes,
                       const QString& folder, ServerLog log, const QString& store) {
    // Each kind of sheet has its file, so that a preview never overwrites a sheet being sent.
    const QDir files(folder);
    router.get(
        LabelSheetPath,
        [&pages, store, file = files.filePath(u"labels-preview.pdf"_s),
         log](const HttpRequest& request) {
            return labelSheet(pages.connection(), nullptr, request, store, file, log);
        },
        HttpAccess::SignedIn);
    router.add(
        "POST", LabelSheetPath,
        [&pages, &writes, store, file = files.filePath(u"labels-printed.pdf"_s),
         log](const HttpRequest& request) {
            return labelSheet(pages.connection(), &writes.connection(), request, store, file, log);
        },
        HttpAccess::SignedIn);
}

} // namespace mvpda::server::labels
