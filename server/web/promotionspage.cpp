/*
 * Builds the promotions section. It shows the filter form, the promotions the terminals proposed,
 * those running in the period, the label print requests still waiting for the next sheet, and the
 * requests received in the period. The period tables are paged by the view's filter. The waiting
 * requests are listed up to one page's size, with a preview link and a form that prints the sheet.
 */
#include "consolepage.h"
#include "consolesections.h"
#include "consoletable.h"
#include "core/fixed.h"
#include "server/data/labelrequests.h"

#include <QDateTime>

namespace mvpda::server {

using namespace Qt::StringLiterals;

namespace {

// Served by the label sheet's routes: GET shows the sheet, POST prints it and marks it printed.
const QString LabelSheet = u"/labels.pdf"_s;

// An empty cell when there is no price; a price goes through Fixed before it is shown.
QString price(const std::optional<double>& value) {
    return value ? NumToStr(Fixed::fromDouble(*value)) : QString();
}

// The print requests not printed yet, as the next sheet shows them.
QString labelRequests(Database& db, const ConsoleView& view, const HttpRequest& request,
                      const QString& store) {
    QString html = u"<section aria-labelledby=\"h-label-requests\">\n"
                   u"<h2 id=\"h-label-requests\">출력할 바코드 요청</h2>\n"_s;
    const std::optional<LabelBatch> batch = NextLabelBatch(db, store, false);
    // The count is read only for a batch that could be read; if either read fails, the unreadable
    // text is shown.
    const std::optional<qint64> count =
        batch ? CountLabelRequests(db, store, *batch) : std::nullopt;
    if (!count)
        return html + UnreadableText() + u"</section>\n"_s;
    if (*count == 0)
        return html +
               u"<p class=\"none\" id=\"label-requests\">출력할 바코드 요청이 없습니다.</p>\n"
               u"</section>\n"_s;
    // %1 is the count; the next call puts the sheet's path into both %2 places, for the preview
    // link and the print form, and the CSRF field into %3.
    html += u"<p>상품 %1개. <a class=\"button\" href=\"%2\">미리 보기 (PDF)</a></p>\n"
            u"<form method=\"post\" action=\"%2\">%3<button type=\"submit\">바코드 출력하고 출력한 "
            u"것으로 표시</button></form>\n"_s.arg(*count)
                .arg(LabelSheet, CsrfField(request));
    QStringList rows;
    const int shown = view.filter.pageSize;
    const bool read = ReadShelfLabels(
        db, store, *batch, QDateTime::currentDateTime(), [&rows, shown](const ShelfLabel& label) {
            rows << u"<tr><td>%1</td><td>%2</td><td class=\"n\">%3</td><td class=\"n\">%4</td>"
                    u"</tr>\n"_s.arg(ShownText(label.code),
                                     label.known ? ShownText(label.name) : u"(모르는 상품)"_s,
                                     price(label.salePrice),
                                     label.promotion ? price(label.promotion->salePrice)
                                                     : QString());
            // Returning false stops the reading once a page's worth of rows, pageSize, is kept.
            return rows.size() < shown;
        });
    // A false result with the page full is taken as the stop asked for above; only a false result
    // with fewer rows counts as a failed read.
    if (!read && rows.size() < shown)
        return html + UnreadableText() + u"</section>\n"_s;
    html +=
        u"<div class=\"scroll\"><table id=\"label-requests\" aria-labelledby=\"h-label-requests\">"
        u"<thead><tr><th scope=\"col\">상품 코드</th><th scope=\"col\">상품명</th>"
        u"<th scope=\"col\" class=\"n\">판매가</th><th scope=\"col\" class=\"n\">행사가</th>"
        u"</tr></thead>\n<tbody>\n"_s +
        rows.join(QString()) + u"</tbody></table></div>\n"_s;
    // With 130 requests and a page size of 50, the table shows 50 rows and the note "처음 50개만
    // 보입니다".
    if (*count > rows.size())
        html += u"<p class=\"none\">처음 %1개만 보입니다.</p>\n"_s.arg(rows.size());
    return html + u"</section>\n"_s;
}

} // namespace

QString PromotionsBody(Database& db, const ConsoleView& view, const HttpRequest& request,
                       const QString& store) {
    const ConsoleFilter& filter = view.filter;
    const QString path = ConsolePath(ConsoleSection::Promotions);
    const ExportSelection proposed = ProposedPromotions(filter);
    const ExportSelection running = RunningPromotions(filter);
    const ExportSelection requests = PrintRequests(filter);
    return ConsoleFilterForm(view, path) +
           ConsoleTableSection(view, path, proposed,
                               ReadConsoleRows(db, proposed, filter.page, filter.pageSize),
                               u"단말기가 올린 행사가 없습니다."_s) +
           ConsoleTableSection(view, path, running,
                               ReadConsoleRows(db, running, filter.page, filter.pageSize),
                               u"이 기간에 진행하는 행사가 없습니다."_s) +
           labelRequests(db, view, request, store) +
           ConsoleTableSection(view, path, requests,
                               ReadConsoleRows(db, requests, filter.page, filter.pageSize),
                               u"이 기간에 받은 바코드 출력 요청이 없습니다."_s);
}

} // namespace mvpda::server
