/*
 * Matches a request's method and path against the added routes, in the order they were added, and
 * takes the first route whose segments and method fit, together with the values of its "{name}"
 * segments. When none fits, the Match keeps the status that says why and builds the refusal, as
 * plain text or JSON. route() then runs the found page on a copy of the request that carries the
 * parameters.
 */
#include "httprouter.h"

namespace mvpda::server {

using namespace Qt::StringLiterals;

namespace {

// Splitting keeps empty segments: "/orders/" gives "", "orders" and "", so it does not match the
// route "/orders", whose segments are "" and "orders".
QStringList segmentsOf(const QString& path) {
    return path.split(u'/');
}

// More than two characters, so "{}" is compared as plain text.
bool isParameter(const QString& segment) {
    return segment.size() > 2 && segment.startsWith(u'{') && segment.endsWith(u'}');
}

// The parameters of `path` when it has the route's segments.
std::optional<QHash<QString, QString>> matches(const QStringList& route, const QStringList& path) {
    if (route.size() != path.size())
        return std::nullopt;
    QHash<QString, QString> params;
    for (qsizetype i = 0; i < route.size(); ++i) {
        // An empty path segment never fills a parameter. It is compared with the literal "{id}"
        // and fails, so "/items/" misses "/items/{id}".
        if (isParameter(route.at(i)) && !path.at(i).isEmpty())
            params.insert(route.at(i).mid(1, route.at(i).size() - 2), path.at(i));
        else if (route.at(i) != path.at(i))
            return std::nullopt;
    }
    return params;
}

const QByteArrayList KnownMethods{"GET", "HEAD", "POST", "PUT", "DELETE"};

} // namespace

HttpResponse HttpRouter::Match::refusal() const {
    HttpResponse response =
        !json ? HttpErrorResponse(status)
        : status == 404
            ? HttpJsonError(404, "not-found",
                            u"없는 API 경로입니다. 경로는 /api/v1/openapi.json 에 있습니다."_s)
        : status == 405
            ? HttpJsonError(405, "method-not-allowed", u"이 경로는 그 메서드를 받지 않습니다."_s)
            : HttpJsonError(status, "not-implemented", u"모르는 메서드입니다."_s);
    if (status == 405) {
        QByteArrayList allowed;
        // Example: a path with GET and POST routes gives "Allow: GET, POST, HEAD". HEAD is added
        // only beside GET, since only GET routes answer it, and duplicates are dropped.
        for (const QByteArray& method : methods + QByteArrayList{"HEAD"})
            if (!allowed.contains(method) && (method != "HEAD" || methods.contains("GET")))
                allowed << method;
        response.headers = {qMakePair(QByteArray("Allow"), allowed.join(", "))};
    }
    return response;
}

void HttpRouter::add(const QByteArray& method, const QString& path, Page page, HttpAccess access) {
    routes_ << Route{method, segmentsOf(path), std::move(page), access};
}

HttpRouter::Match HttpRouter::match(const QByteArray& method, const QString& path) const {
    // HEAD is looked up as GET, which is the only way it is answered.
    const QByteArray wanted = method == "HEAD" ? QByteArray("GET") : method;
    const QStringList segments = segmentsOf(path);
    Match found;
    found.json = path.startsWith(u"/api/"_s);
    // When a route has the path with another method, the loop below replaces this 501 with 405.
    if (!KnownMethods.contains(method))
        found.status = 501;
    for (const Route& route : routes_) {
        std::optional<QHash<QString, QString>> params = matches(route.segments, segments);
        if (!params)
            continue;
        if (route.method != wanted) {
            found.status = 405;
            found.methods << route.method;
            continue;
        }
        // The first fitting route wins, so "/a/{x}" added before "/a/new" with the same method
        // shadows it. The page pointer points into routes_ and holds only while no route is added.
        return {&route.page, std::move(*params), 200, route.access, {}};
    }
    return found;
}

HttpResponse HttpRouter::route(const HttpRequest& request) const {
    const Match found = match(request.method, request.path);
    if (!found.page)
        return found.refusal();
    HttpRequest routed = request;
    routed.params = found.params;
    return (*found.page)(routed);
}

} // namespace mvpda::server
