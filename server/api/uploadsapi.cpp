/*
 * Serves the rows the terminals uploaded over the API. A GET pages through one upload kind's
 * stored rows by cursor, and a POST marks rows up to a cursor as taken. Both handlers find the
 * kind in the catalogue by its table name and check the query or body fields before touching the
 * database, answering 400 for bad input. Reads go through the context's read connection and
 * marking goes through its write connection. The cursor text a GET hands out is the form a POST
 * must send back.
 */
#include "uploadsapi.h"

#include "apijson.h"
#include "core/database.h"
#include "server/data/pagedatabase.h"
#include "server/data/serverdatabase.h"
#include "server/data/uploadkinds.h"
#include "server/data/uploadrows.h"

#include <QJsonArray>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// The page size used when the request gives no limit, and the largest one accepted; a limit
// outside 1..1000 is refused, not clamped.
constexpr int DefaultLimit = 100;
constexpr int MaxLimit = 1000;
// The most body bytes markTaken lets ReadJsonBody read; a taken body needs only a cursor and a
// store.
constexpr qint64 TakenBodyLimit = 4096;

// A linear search of the catalogue by table name; the pointer refers into the catalogue's own
// list, and null means the kind in the path is unknown.
const catalogue::Upload* uploadKind(const QString& table) {
    for (const catalogue::Upload& kind : catalogue::Uploads())
        if (kind.table == table)
            return &kind;
    return nullptr;
}

// The 404 names every known kind so a caller can correct the path, and the echoed kind is cut to
// 40 characters so a long path cannot swell the answer.
HttpResponse unknownKind(const QString& kind) {
    QStringList kinds;
    for (const catalogue::Upload& upload : catalogue::Uploads())
        kinds << upload.table;
    return HttpJsonError(
        404, "unknown-kind",
        u"자료 종류 \"%1\"이(가) 없습니다. 종류: %2"_s.arg(kind.left(40), kinds.join(u", "_s)));
}

// The store a request names; `refusal` set when it names none that can be.
std::optional<QString> storeOf(const QString& text, bool given, HttpResponse& refusal) {
    // With no store given there is no filter: the result is nullopt and refusal is left untouched.
    if (!given)
        return std::nullopt;
    if (!IsStoreCode(text))
        refusal = HttpJsonError(400, "bad-store", u"매장 코드는 영문자나 숫자 1~16자입니다."_s);
    // The text is returned even when it was refused, so callers must check refusal's status before
    // using it.
    return text;
}

// Builds one JSON row with names from ApiColumnName; the sequence column goes out through
// CursorText, the same form ReadCursor reads back, so a client can return it unchanged.
QJsonObject rowObject(const QStringList& columns, const QVariantList& row) {
    QJsonObject object;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString& column = columns.at(i);
        object.insert(ApiColumnName(column), column == UploadSeqColumn
                                                 ? QJsonValue(CursorText(row.at(i).toLongLong()))
                                                 : JsonCell(column, row.at(i)));
    }
    return object;
}

HttpResponse readRows(const ApiContext& context, const HttpRequest& request) {
    const QString kindName = request.params.value(u"kind"_s);
    const catalogue::Upload* kind = uploadKind(kindName);
    if (!kind)
        return unknownKind(kindName);
    // The defaults start after cursor 0, return 100 rows, cover every store and leave taken rows
    // out.
    UploadRowsQuery query{0, DefaultLimit, std::nullopt, false};
    if (request.query.hasQueryItem(u"after"_s)) {
        const std::optional<qint64> after =
            ReadCursor(request.query.queryItemValue(u"after"_s, QUrl::FullyDecoded));
        if (!after)
            return HttpJsonError(400, "bad-cursor", u"after는 앞서 받은 cursor 값이어야 합니다."_s);
        query.after = *after;
    }
    if (request.query.hasQueryItem(u"limit"_s)) {
        bool ok = false;
        // toInt fails on empty or non-numeric text, so "limit=" and "limit=abc" are refused;
        // "limit=1001" passes toInt but fails the range check.
        query.limit = request.query.queryItemValue(u"limit"_s).toInt(&ok);
        if (!ok || query.limit < 1 || query.limit > MaxLimit)
            return HttpJsonError(400, "bad-limit",
                                 u"limit는 1에서 %1 사이의 수입니다."_s.arg(MaxLimit));
    }
    // An unchanged refusal counts as status 200, and storeOf alters it only when the store text is
    // not a store code.
    HttpResponse refusal;
    query.store = storeOf(request.query.queryItemValue(u"store"_s, QUrl::FullyDecoded),
                          request.query.hasQueryItem(u"store"_s), refusal);
    if (refusal.status != 200)
        return refusal;
    const QString taken = request.query.queryItemValue(u"taken"_s);
    // An absent or empty taken means exclude, and any value other than include or exclude is
    // refused.
    if (!taken.isEmpty() && taken != u"include"_s && taken != u"exclude"_s)
        return HttpJsonError(400, "bad-taken", u"taken은 include 또는 exclude입니다."_s);
    query.withTaken = taken == u"include"_s;

    // A failed read becomes the database error answer, while an empty result still answers 200
    // with an empty rows list.
    const std::optional<UploadRows> rows = ReadUploadRows(context.reads.connection(), *kind, query);
    if (!rows)
        return DatabaseUnreadable();
    QJsonArray list;
    for (const QVariantList& row : rows->rows)
        list << rowObject(rows->columns, row);
    return JsonResponse(200, QJsonObject{{u"kind"_s, kind->table},
                                         {u"cursor"_s, CursorText(rows->cursor)},
                                         {u"more"_s, rows->more},
                                         {u"rows"_s, list}});
}

HttpResponse markTaken(const ApiContext& context, const HttpRequest& request) {
    const QString kindName = request.params.value(u"kind"_s);
    const catalogue::Upload* kind = uploadKind(kindName);
    if (!kind)
        return unknownKind(kindName);
    HttpResponse refusal;
    // With no body value, refusal already holds the answer to send, whether the body was missing,
    // too large or unreadable.
    const std::optional<QJsonObject> body = ReadJsonBody(request, TakenBodyLimit, refusal);
    if (!body)
        return refusal;
    const QJsonValue cursorValue = body->value(u"cursor"_s);
    // Only a string cursor is read, so a JSON number such as 42 is refused like a malformed one;
    // this matches the text form the GET hands out.
    const std::optional<qint64> cursor =
        cursorValue.isString() ? ReadCursor(cursorValue.toString()) : std::nullopt;
    if (!cursor)
        return HttpJsonError(400, "bad-cursor",
                             u"cursor는 앞서 받은 cursor 값(문자열)이어야 합니다."_s);
    const QJsonValue storeValue = body->value(u"store"_s);
    // An absent store means every store, but null, a number or any other non-string is refused
    // rather than read as empty.
    if (!storeValue.isUndefined() && !storeValue.isString())
        return HttpJsonError(400, "bad-store", u"매장 코드는 문자열입니다."_s);
    const std::optional<QString> store =
        storeOf(storeValue.toString(), !storeValue.isUndefined(), refusal);
    if (refusal.status != 200)
        return refusal;

    Database& db = context.writes.connection();
    const std::optional<qint64> last = LastUploadNumber(db, *kind);
    if (!last)
        return DatabaseUnreadable();
    // A cursor beyond the last stored upload number cannot have come from a GET, so it is refused
    // with 409; with last 120, cursor 150 is refused and cursor 120 goes on to MarkUploadsTaken.
    if (*cursor > *last)
        return HttpJsonError(409, "cursor-ahead",
                             u"아직 없는 cursor입니다. 받은 목록의 cursor를 보내세요."_s);
    // The mark is stamped with the server's local time, and marked is the count MarkUploadsTaken
    // reports.
    const std::optional<qint64> marked =
        MarkUploadsTaken(db, *kind, *cursor, store, QDateTime::currentDateTime());
    if (!marked)
        return HttpJsonError(500, "database",
                             u"표시를 저장할 수 없습니다. 서버 기록을 확인하세요."_s);
    return JsonResponse(200, QJsonObject{{u"kind"_s, kind->table},
                                         {u"cursor"_s, CursorText(*cursor)},
                                         {u"marked"_s, double(*marked)}});
}

} // namespace

// Only the two server-side columns get fixed API names; every other column keeps its stored name,
// so the API's field names follow the table's.
QString ApiColumnName(const QString& column) {
    if (column == UploadSeqColumn)
        return u"cursor"_s;
    if (column == OfficeTakenColumn)
        return u"taken_at"_s;
    return column;
}

// Each lambda holds its own copy of context, so the routes do not depend on the caller's object
// living on.
void AddUploadRoutes(HttpRouter& router, const ApiContext& context) {
    router.get(
        ApiPrefix + u"/uploads/{kind}"_s,
        [context](const HttpRequest& request) { return readRows(context, request); },
        HttpAccess::Read);
    router.add(
        "POST", ApiPrefix + u"/uploads/{kind}/taken"_s,
        [context](const HttpRequest& request) { return markTaken(context, request); },
        HttpAccess::Write);
}

} // namespace mvpda::server
