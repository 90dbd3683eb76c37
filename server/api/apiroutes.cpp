/*
 * Registers the API's routes on the router. The upload and master routes are added from their own
 * files, while terminals and status are answered here from the read connections. The OpenAPI
 * document is built once and served unchanged. Each handler captures the ApiContext by copy; its
 * members are references and a pointer, so every copy reaches the same databases and server.
 */
#include "apiroutes.h"

#include "apijson.h"
#include "core/database.h"
#include "mastersapi.h"
#include "openapi.h"
#include "server/data/pagedatabase.h"
#include "server/data/uploadlog.h"
#include "server/data/uploadrows.h"
#include "server/link/server.h"
#include "uploadsapi.h"

#include <QDateTime>
#include <QJsonArray>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// Upper bound on the tally rows UploadTallies is asked for in one terminals answer.
constexpr int TallyLimit = 1000;

HttpResponse terminals(const ApiContext& context) {
    QJsonArray connected;
    // Without a Server, connected stays an empty array and the answer still carries today's
    // tallies.
    if (context.terminals)
        for (const ConnectedTerminal& terminal : context.terminals->connectedTerminals())
            connected << QJsonObject{
                {u"address"_s, terminal.address},
                {u"number"_s, terminal.number},
                {u"since"_s, terminal.since.toString(u"yyyy-MM-dd hh:mm:ss"_s)}};
    // The lower bound is today's local date at midnight as text, so only this day's uploads are
    // tallied; a failed read answers 500 instead of a partial list.
    const std::optional<QList<UploadTally>> tallies =
        UploadTallies(context.reads.connection(), context.reads.target().store,
                      QDate::currentDate().toString(u"yyyy-MM-dd 00:00:00"_s), TallyLimit);
    if (!tallies)
        return DatabaseUnreadable();
    QJsonArray today;
    for (const UploadTally& tally : *tallies)
        today << QJsonObject{{u"kind"_s, tally.table},
                             {u"terminal"_s, tally.terminal},
                             {u"uploads"_s, double(tally.uploads)},
                             {u"rows"_s, double(tally.rows)},
                             {u"first"_s, tally.first},
                             {u"last"_s, tally.last}};
    return JsonResponse(200, QJsonObject{{u"connected"_s, connected}, {u"today"_s, today}});
}

HttpResponse status(const ApiContext& context) {
    Database& db = context.reads.connection();
    const std::optional<QList<UntakenCount>> untaken = CountUntakenUploads(db, std::nullopt);
    if (!untaken)
        return DatabaseUnreadable();
    QJsonArray kinds;
    // One entry per kind CountUntakenUploads returns; a failing LastUploadNumber for any kind
    // discards those already built and answers 500.
    for (const UntakenCount& count : *untaken) {
        const catalogue::Upload& kind = catalogue::UploadOf(count.table);
        const std::optional<qint64> last = LastUploadNumber(db, kind);
        if (!last)
            return DatabaseUnreadable();
        // last_cursor goes out through CursorText, as text like every other cursor.
        kinds << QJsonObject{{u"kind"_s, kind.table},
                             {u"title"_s, kind.title},
                             {u"untaken"_s, double(count.rows)},
                             {u"last_cursor"_s, CursorText(*last)}};
    }
    const ServerDatabase& target = context.reads.target();
    return JsonResponse(
        200,
        QJsonObject{{u"version"_s, QStringLiteral(MVPDA_VERSION)},
                    {u"store"_s, target.store},
                    {u"database"_s,
                     target.location.engine == Engine::Postgres ? u"postgresql"_s : u"sqlite"_s},
                    {u"time"_s, QDateTime::currentDateTime().toString(Qt::ISODate)},
                    {u"kinds"_s, kinds}});
}

} // namespace

void AddApiRoutes(HttpRouter& router, const ApiContext& context) {
    AddUploadRoutes(router, context);
    AddMasterRoutes(router, context);
    router.get(
        ApiPrefix + u"/terminals"_s, [context](const HttpRequest&) { return terminals(context); },
        HttpAccess::Read);
    router.get(
        ApiPrefix + u"/status"_s, [context](const HttpRequest&) { return status(context); },
        HttpAccess::Read);
    // Built on the first request and kept in a static for the process's lifetime; this route
    // passes no access level, unlike the two above.
    router.get(ApiPrefix + u"/openapi.json"_s, [](const HttpRequest&) {
        static const HttpResponse document = JsonResponse(200, OpenApiDocument());
        return document;
    });
}

} // namespace mvpda::server
