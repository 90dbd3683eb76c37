/*
 * Lets a signed-in office user mark an upload kind's rows as taken up to a cursor. TakenForm
 * renders the button with the cursor, the CSRF field and a path to return to. The POST to
 * /taken/{kind} checks the kind, checks the cursor against the kind's last upload number and marks
 * the rows of the user's store. A user with no store marks those of every store. The action is
 * logged, and the answer is 303 to the form's back path if it is local, else to the today page.
 */
#include "takenpage.h"

#include "consolepage.h"
#include "server/data/pagedatabase.h"
#include "server/data/uploadrows.h"

#include <QDateTime>

#include <algorithm>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// The longest back path accepted, in characters.
constexpr qsizetype BackLimit = 2000;

const catalogue::Upload* uploadKind(const QString& table) {
    for (const catalogue::Upload& kind : catalogue::Uploads())
        if (kind.table == table)
            return &kind;
    return nullptr;
}

// A cursor as the form sends it: 0 to 2^63-1 in decimal digits.
std::optional<qint64> readCursor(const QString& text) {
    // At most 19 digits and nothing else, so signs and spaces fail. "9999999999999999999" passes
    // this test, but toLongLong overflows and sets ok false, so it is rejected too.
    if (text.isEmpty() || text.size() > 19 ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Only a path of this server: never another site ("//host", "https://…") to send the office to.
bool isLocalPath(const QString& path) {
    // Rejects "//host", any backslash, control characters and DEL, and anything longer than
    // BackLimit.
    return path.startsWith(u'/') && !path.startsWith(u"//"_s) && !path.contains(u'\\') &&
           path.size() <= BackLimit &&
           std::none_of(path.begin(), path.end(), [](QChar c) { return c < u' ' || c == u'\x7f'; });
}

HttpResponse problem(const HttpRequest& request, const QString& message, int status) {
    return ConsoleHtml(request, ConsoleSection::Today,
                       u"<p class=\"error\" role=\"alert\">%1</p><p><a href=\"/\">오늘 화면으로</a>"
                       u"</p>"_s.arg(message.toHtmlEscaped()),
                       status);
}

HttpResponse markTaken(PageDatabase& writes, const HttpRequest& request) {
    // The route already needs a sign-in; this check also keeps signIn safe to dereference below.
    if (!request.signIn)
        return HttpErrorResponse(403);
    const catalogue::Upload* kind = uploadKind(request.params.value(u"kind"_s));
    if (!kind)
        return problem(request, u"그런 자료 종류는 없습니다."_s, 404);
    const std::optional<qint64> cursor = readCursor(request.form.fields.value(u"cursor"_s));
    if (!cursor)
        return problem(request, u"표시할 범위(cursor)가 맞지 않습니다. 화면을 새로 고치세요."_s,
                       400);
    Database& db = writes.connection();
    const std::optional<qint64> last = LastUploadNumber(db, *kind);
    if (!last)
        return problem(request, u"자료를 읽을 수 없습니다. 서버 기록을 확인하세요."_s, 500);
    // A cursor past the newest number is refused; a cursor equal to it is accepted.
    if (*cursor > *last)
        return problem(request, u"아직 없는 자료까지 표시할 수는 없습니다. 화면을 새로 고치세요."_s,
                       400);
    // An empty store in the sign-in becomes nullopt, which marks the rows of every store.
    const std::optional<QString> store =
        request.signIn->store.isEmpty() ? std::nullopt : std::optional(request.signIn->store);
    const std::optional<qint64> marked =
        MarkUploadsTaken(db, *kind, *cursor, store, QDateTime::currentDateTime());
    if (!marked)
        return problem(request, u"표시를 저장할 수 없습니다. 서버 기록을 확인하세요."_s, 500);
    writes.log()(
        u"office console: %1 marked %2 rows of %3 taken through %4"_s.arg(request.signIn->user)
            .arg(*marked)
            .arg(kind->table)
            .arg(*cursor));
    const QString back = request.form.fields.value(u"back"_s);
    // A back path that fails isLocalPath, or an empty one, returns to the today page.
    return SeeOther(isLocalPath(back) ? back : ConsolePath(ConsoleSection::Today));
}

} // namespace

QString TakenPath(const catalogue::Upload& kind) {
    return u"/taken/"_s + kind.table;
}

QString TakenForm(const HttpRequest& request, const catalogue::Upload& kind, qint64 cursor) {
    if (!request.signIn)
        return {};
    // The page's own path and query become the back path, so marking returns to the same view.
    QString back = request.path;
    if (!request.query.isEmpty())
        back += u'?' + request.query.toString(QUrl::FullyEncoded);
    if (!isLocalPath(back))
        back = ConsolePath(ConsoleSection::Today);
    // The chained arg calls fill %1 and %2, then %3 with the cursor, then %4 and %5. The CSRF
    // field goes in as HTML, and every other value is escaped.
    return u"<form method=\"post\" action=\"%1\" class=\"taken\">%2"
           u"<input type=\"hidden\" name=\"cursor\" value=\"%3\">"
           u"<input type=\"hidden\" name=\"back\" value=\"%4\">"
           u"<button type=\"submit\" aria-label=\"%5: 가져간 것으로 표시\">가져간 것으로 표시"
           u"</button></form>"_s.arg(TakenPath(kind).toHtmlEscaped(), CsrfField(request))
               .arg(cursor)
               .arg(back.toHtmlEscaped(), kind.title.toHtmlEscaped());
}

void AddTakenRoutes(HttpRouter& router, PageDatabase& writes) {
    // The route is for signed-in users only; markTaken checks again.
    router.add(
        "POST", u"/taken/{kind}"_s,
        [&writes](const HttpRequest& request) { return markTaken(writes, request); },
        HttpAccess::SignedIn);
}

} // namespace mvpda::server
