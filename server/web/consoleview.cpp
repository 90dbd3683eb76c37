/*
 * Reads the console's filter from a request and writes it back out. ReadConsoleView checks dates,
 * terminal, vendor, page and store; a bad value keeps the default and adds a message to
 * `problems`. ConsoleQueryText rebuilds a query string for links, and ConsoleFilterForm shows the
 * problems and a GET form with the current values. ConsolePager links the neighbouring pages
 * through the same query text. readStore runs last and may clear the store or fill `stores`, which
 * decides whether the query text and the form offer a store at all.
 */
#include "consoleview.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

constexpr int LastPage = 1000000;
constexpr qsizetype TerminalLength = 40;
// A vendor code as the vendor master holds it.
constexpr qsizetype VendorLength = 18;

// A value of the query as a form sends it: a space as "+".
QString formValue(const QUrlQuery& query, const QString& key) {
    // The value is read still encoded and "+" is turned into a space before decoding. An encoded
    // plus therefore survives: "a+b%2Bc" becomes "a b+c".
    QString encoded = query.queryItemValue(key, QUrl::FullyEncoded);
    encoded.replace(u'+', u' ');
    return QUrl::fromPercentEncoding(encoded.toUtf8());
}

QDate dateOf(const QString& text) {
    // The pattern demands the exact shape first. fromString still gives an invalid date for an
    // impossible day such as 2026-02-30, which readDates reports.
    static const QRegularExpression shape(u"^\\d{4}-\\d{2}-\\d{2}$"_s);
    return shape.match(text).hasMatch() ? QDate::fromString(text, u"yyyy-MM-dd"_s) : QDate();
}

// Serves both terminal and vendor: at most 40 printable characters. An empty string passes and
// means no filter.
bool isTerminal(const QString& text) {
    if (text.size() > TerminalLength)
        return false;
    for (const QChar c : text)
        if (!c.isPrint())
            return false;
    return true;
}

void readDates(const QUrlQuery& query, ConsoleView& view) {
    const QString fromText = formValue(query, u"from"_s);
    const QString toText = formValue(query, u"to"_s);
    // An empty field keeps the view's starting date; a field that is present but malformed becomes
    // an invalid date and is reported.
    const QDate from = fromText.isEmpty() ? view.filter.from : dateOf(fromText);
    const QDate to = toText.isEmpty() ? view.filter.to : dateOf(toText);
    if (!from.isValid())
        view.problems << u"시작일이 날짜(예: 2026-12-15)가 아닙니다. 오늘로 봅니다."_s;
    if (!to.isValid())
        view.problems << u"종료일이 날짜(예: 2026-12-15)가 아닙니다. 오늘로 봅니다."_s;
    // The dates replace the starting range only together, and only when both are valid and in
    // order.
    if (!from.isValid() || !to.isValid())
        return;
    if (from > to) {
        view.problems << u"시작일이 종료일보다 늦습니다. 오늘로 봅니다."_s;
        return;
    }
    view.filter.from = from;
    view.filter.to = to;
}

void readStore(const HttpRequest& request, Database& db, const QString& serverStore,
               ConsoleView& view) {
    const QUrlQuery& query = request.query;
    const bool asked = query.hasQueryItem(u"store"_s);
    const QString store = formValue(query, u"store"_s);
    // A user tied to a store always sees that store; asking for another is reported and ignored.
    if (request.signIn && !request.signIn->store.isEmpty()) {
        view.filter.store = request.signIn->store;
        if (asked && store != request.signIn->store)
            view.problems << u"다른 매장의 자료는 볼 수 없습니다. 이 매장의 자료를 봅니다."_s;
        return;
    }
    // Other requests start from the server's store; without a sign-in no store list is offered.
    view.filter.store = serverStore;
    if (!request.signIn)
        return;
    // A user of every store chooses among the stores of the database as soon as one of them is
    // not the server's own.
    const std::optional<QStringList> stores = ConsoleStores(db);
    // A list is offered only when the database names some store besides the server's alone. A
    // failed query (nullopt) offers none. The server's store is put first when it is missing.
    if (stores && !stores->isEmpty() && *stores != QStringList{serverStore}) {
        view.stores = *stores;
        if (!view.stores.contains(serverStore))
            view.stores.prepend(serverStore);
    }
    if (view.stores.isEmpty()) {
        if (asked && store != serverStore)
            view.problems << u"이 데이터베이스에는 다른 매장이 없습니다."_s;
        return;
    }
    // With a list, an absent or empty choice means all stores (no store). A listed store is taken,
    // and an unlisted one falls back to all stores with a message.
    if (!asked || store.isEmpty())
        view.filter.store.reset();
    else if (view.stores.contains(store))
        view.filter.store = store;
    else {
        view.filter.store.reset();
        view.problems << u"그런 매장이 없습니다. 모든 매장을 봅니다."_s;
    }
}

} // namespace

ConsoleView ReadConsoleView(const HttpRequest& request, Database& db, const QString& serverStore) {
    ConsoleView view;
    const QUrlQuery& query = request.query;
    readDates(query, view);
    // Trimmed before the check; a rejected value leaves the terminal empty, meaning all terminals.
    const QString terminal = formValue(query, u"terminal"_s).trimmed();
    if (isTerminal(terminal))
        view.filter.terminal = terminal;
    else
        view.problems << u"단말기는 %1자까지의 글자입니다. 모든 단말기를 봅니다."_s.arg(
            TerminalLength);
    const QString vendor = formValue(query, u"vendor"_s).trimmed();
    // Vendor codes must meet both the 18-character limit and the 40-character, printable rule.
    if (vendor.size() <= VendorLength && isTerminal(vendor))
        view.filter.vendor = vendor;
    else
        view.problems << u"거래처 코드는 %1자까지의 글자입니다. 모든 거래처를 봅니다."_s.arg(
            VendorLength);
    // Checked only when given; out of range 1 to 1000000 keeps the starting page and reports it.
    if (query.hasQueryItem(u"page"_s)) {
        bool number = false;
        const int page = formValue(query, u"page"_s).toInt(&number);
        if (number && page >= 1 && page <= LastPage)
            view.filter.page = page;
        else
            view.problems << u"쪽 번호가 올바르지 않습니다. 첫 쪽을 봅니다."_s;
    }
    readStore(request, db, serverStore, view);
    return view;
}

QString ConsoleQueryText(const ConsoleView& view, int page) {
    QUrlQuery query;
    query.addQueryItem(u"from"_s, view.filter.from.toString(u"yyyy-MM-dd"_s));
    query.addQueryItem(u"to"_s, view.filter.to.toString(u"yyyy-MM-dd"_s));
    // Text values are percent-encoded first, so a & or = in a name cannot split the query.
    if (!view.filter.terminal.isEmpty())
        query.addQueryItem(u"terminal"_s,
                           QString::fromLatin1(QUrl::toPercentEncoding(view.filter.terminal)));
    if (!view.filter.vendor.isEmpty())
        query.addQueryItem(u"vendor"_s,
                           QString::fromLatin1(QUrl::toPercentEncoding(view.filter.vendor)));
    // The store appears only when a list was offered and one store is chosen. For a user tied to a
    // store it is left out, since readStore forces it anyway.
    if (!view.stores.isEmpty() && view.filter.store)
        query.addQueryItem(u"store"_s,
                           QString::fromLatin1(QUrl::toPercentEncoding(*view.filter.store)));
    // A page of zero or less is left out.
    if (page > 0)
        query.addQueryItem(u"page"_s, QString::number(page));
    // The leading "?" lets callers append the result straight to a path.
    return u'?' + query.query(QUrl::FullyEncoded);
}

QString ConsoleFilterForm(const ConsoleView& view, const QString& path,
                          const QList<ConsoleVendor>& vendors) {
    QString html;
    for (const QString& problem : view.problems)
        html += u"<p class=\"error\" role=\"alert\">%1</p>\n"_s.arg(problem.toHtmlEscaped());
    // A GET form reloads `path` with the new query. maxlength matches TerminalLength, which
    // ReadConsoleView enforces.
    html += u"<form class=\"filter\" method=\"get\" action=\"%1\">"
            u"<label>시작일 <input type=\"date\" name=\"from\" value=\"%2\"></label>"
            u"<label>종료일 <input type=\"date\" name=\"to\" value=\"%3\"></label>"
            u"<label>단말기 <input type=\"text\" name=\"terminal\" value=\"%4\" maxlength=\"%5\" "
            u"placeholder=\"모든 단말기\"></label>"_s.arg(
                path, view.filter.from.toString(u"yyyy-MM-dd"_s),
                view.filter.to.toString(u"yyyy-MM-dd"_s), view.filter.terminal.toHtmlEscaped(),
                QString::number(TerminalLength));
    // The select appears when vendors are given or a vendor is already filtered.
    if (!vendors.isEmpty() || !view.filter.vendor.isEmpty()) {
        html += u"<label>거래처 <select name=\"vendor\"><option value=\"\">모든 거래처</option>"_s;
        bool listed = false;
        for (const ConsoleVendor& vendor : vendors) {
            const bool chosen = vendor.code == view.filter.vendor;
            listed = listed || chosen;
            html += u"<option value=\"%1\"%2>%3 (%1)</option>"_s.arg(
                vendor.code.toHtmlEscaped(), chosen ? u" selected"_s : QString(),
                vendor.name.toHtmlEscaped());
        }
        // A filtered vendor missing from the list gets its own selected option, so resubmitting
        // keeps it.
        if (!listed && !view.filter.vendor.isEmpty())
            html += u"<option value=\"%1\" selected>%1</option>"_s.arg(
                view.filter.vendor.toHtmlEscaped());
        html += u"</select></label>"_s;
    }
    if (!view.stores.isEmpty()) {
        html += u"<label>매장 <select name=\"store\"><option value=\"\">모든 매장</option>"_s;
        for (const QString& store : view.stores)
            html += u"<option value=\"%1\"%2>%1</option>"_s.arg(
                store.toHtmlEscaped(), view.filter.store == store ? u" selected"_s : QString());
        html += u"</select></label>"_s;
    }
    return html + u"<button type=\"submit\">보기</button></form>\n"_s;
}

QString ConsolePager(const ConsoleView& view, const QString& path, bool more,
                     const QString& label) {
    const int page = view.filter.page;
    // A first page with nothing after it needs no pager.
    if (page == 1 && !more)
        return {};
    QString html = u"<nav class=\"pager\" aria-label=\"%1 쪽\">"_s.arg(label.toHtmlEscaped());
    if (page > 1)
        html += u"<a rel=\"prev\" href=\"%1%2\">이전 쪽</a>"_s.arg(
            path, ConsoleQueryText(view, page - 1).toHtmlEscaped());
    html += u"<span>%1쪽</span>"_s.arg(page);
    if (more)
        html += u"<a rel=\"next\" href=\"%1%2\">다음 쪽</a>"_s.arg(
            path, ConsoleQueryText(view, page + 1).toHtmlEscaped());
    return html + u"</nav>\n"_s;
}

} // namespace mvpda::server
