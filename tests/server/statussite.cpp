#include "statussite.h"

#include "server/web/statuspage.h"

#include <QRegularExpression>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

StatusSite::StatusSite(const QString& store)
    : server_(server::ServerPolicy(), store),
      pages_(server_.target(), [this](const QString& line) { log(line); }) {
    server::HttpRouter router;
    server::AddStatusPages(router, pages_, server_.server(), files_.path());
    http_ = std::make_unique<server::HttpServer>(
        std::move(router), [this](const QString& line) { log(line); }, server::AccessList());
    if (!http_->listen(QHostAddress::LocalHost, 0))
        qFatal("cannot open the status pages");
}

QStringList StatusSite::httpLog() const {
    const QMutexLocker lock(&logMutex_);
    return httpLog_;
}

void StatusSite::log(const QString& line) {
    const QMutexLocker lock(&logMutex_);
    httpLog_ << line;
}

bool StatusSite::upload(TerminalClient& terminal, const catalogue::Upload& kind,
                        const QList<QStringList>& rows) {
    const qint64 before = server_.count(u"upload_log"_s);
    terminal.send(kind.start, QString::number(rows.size()));
    for (const QStringList& row : rows)
        terminal.sendRow(kind.row, row);
    terminal.send(kind.end, kind.end);
    return QTest::qWaitFor([&] { return server_.count(u"upload_log"_s) > before; }, 20000);
}

namespace {

QString text(QString html) {
    static const QRegularExpression tag(u"<[^>]*>"_s);
    html.remove(tag);
    return html.replace(u"&lt;"_s, u"<"_s)
        .replace(u"&gt;"_s, u">"_s)
        .replace(u"&quot;"_s, u"\""_s)
        .replace(u"&amp;"_s, u"&"_s);
}

} // namespace

QList<QStringList> TableRows(const QString& html, const QString& id) {
    const QRegularExpression table(u"<table[^>]*\\bid=\"%1\"[^>]*>(.*?)</table>"_s.arg(id),
                                   QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression row(u"<tr[^>]*>(.*?)</tr>"_s,
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell(u"<td[^>]*>(.*?)</td>"_s,
                                         QRegularExpression::DotMatchesEverythingOption);
    QList<QStringList> rows;
    const QRegularExpressionMatch found = table.match(html);
    for (const QRegularExpressionMatch& r : row.globalMatch(found.captured(1))) {
        QStringList cells;
        for (const QRegularExpressionMatch& c : cell.globalMatch(r.captured(1)))
            cells << text(c.captured(1));
        if (!cells.isEmpty())
            rows << cells;
    }
    return rows;
}
