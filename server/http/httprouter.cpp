#include "httprouter.h"

namespace mvpda::server {

namespace {

QStringList segmentsOf(const QString& path) {
    return path.split(u'/');
}

bool isParameter(const QString& segment) {
    return segment.size() > 2 && segment.startsWith(u'{') && segment.endsWith(u'}');
}

// The parameters of `path` when it has the route's segments.
std::optional<QHash<QString, QString>> matches(const QStringList& route, const QStringList& path) {
    if (route.size() != path.size())
        return std::nullopt;
    QHash<QString, QString> params;
    for (qsizetype i = 0; i < route.size(); ++i) {
        if (isParameter(route.at(i)) && !path.at(i).isEmpty())
            params.insert(route.at(i).mid(1, route.at(i).size() - 2), path.at(i));
        else if (route.at(i) != path.at(i))
            return std::nullopt;
    }
    return params;
}

} // namespace

void HttpRouter::add(const QByteArray& method, const QString& path, Page page) {
    routes_ << Route{method, segmentsOf(path), std::move(page)};
}

HttpRouter::Match HttpRouter::match(const QByteArray& method, const QString& path) const {
    const QByteArray wanted = method == "HEAD" ? QByteArray("GET") : method;
    const QStringList segments = segmentsOf(path);
    Match found;
    for (const Route& route : routes_) {
        std::optional<QHash<QString, QString>> params = matches(route.segments, segments);
        if (!params)
            continue;
        if (route.method != wanted) {
            found.status = 405;
            continue;
        }
        return {&route.page, std::move(*params), 200};
    }
    return found;
}

HttpResponse HttpRouter::route(const HttpRequest& request) const {
    const Match found = match(request.method, request.path);
    if (!found.page)
        return HttpErrorResponse(found.status);
    HttpRequest routed = request;
    routed.params = found.params;
    return (*found.page)(routed);
}

} // namespace mvpda::server
