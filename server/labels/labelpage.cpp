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

HttpResponse labelSheet(Database& db, const QString& store, const QString& file,
                        const ServerLog& log) {
    if (CountLabelRequests(db, store).value_or(-1) == 0)
        return textPage(404, u"받은 바코드 인쇄 요청이 없습니다. 단말기에서 인쇄 요청을 보낸 뒤 "
                             u"다시 여세요."_s);
    QString error;
    // Written anew over the file of the last request: a download of that one still reads the
    // file it opened.
    const std::optional<SheetSummary> sheet =
        WriteLabelSheet(db, file, QDateTime::currentDateTime(), error, store);
    if (!sheet) {
        log(u"label sheet not made: "_s + error);
        return textPage(500, u"라벨을 만들지 못했습니다. 서버 기록을 확인하세요."_s);
    }
    HttpResponse response{200, "application/pdf", {}, file, {}};
    response.headers << qMakePair(QByteArray("Content-Disposition"),
                                  QByteArray("inline; filename=\"labels.pdf\""));
    return response;
}

} // namespace

void AddLabelSheetPage(HttpRouter& router, PageDatabase& pages, const QString& folder,
                       ServerLog log, const QString& store) {
    const QString file = QDir(folder).filePath(u"labels.pdf"_s);
    router.get(LabelSheetPath, [&pages, store, file, log = std::move(log)](const HttpRequest&) {
        return labelSheet(pages.connection(), store, file, log);
    });
}

} // namespace mvpda::server::labels
