#pragma once

#include "httprequest.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace mvpda::server {

// Who may call a route: anyone, any valid API token, a token that is not read-only, a user signed
// in to the office console, or (the console's front page) a signed-in user or, when the server
// shows its status publicly, anyone its address list lets in.
enum class HttpAccess { Open, Read, Write, SignedIn, SignedInOrPublic };

// The routes of the server's HTTP port: a method and a path, whose segments written "{name}"
// take any one segment of a request's path and hand it to the route as request.params["name"].
// GET, HEAD, POST, PUT and DELETE are the methods a route may have. Pages, the API and the console
// plug their routes in here; the HTTP server builds each answer on a thread of its own, so a route
// may take its time but must be safe to run on several threads at once.
class HttpRouter {
public:
    using Page = std::function<HttpResponse(const HttpRequest& request)>;

    void add(const QByteArray& method, const QString& path, Page page,
             HttpAccess access = HttpAccess::Open);
    // HEAD of the path is answered by its GET, without the body.
    void get(const QString& path, Page page, HttpAccess access = HttpAccess::Open) {
        add("GET", path, std::move(page), access);
    }

    // The route of a request; without one, the status that says why: 404 when no route has the
    // path, 405 when none of its routes has the method, 501 for a method no route may have.
    struct Match {
        const Page* page = nullptr;
        QHash<QString, QString> params;
        int status = 404;
        HttpAccess access = HttpAccess::Open;
        QByteArrayList methods; // with 405: the path's methods
        bool json = false;      // the path is the API's (under /api/): refusals are JSON
        // The status page of a request without a route (JSON for the API's paths).
        HttpResponse refusal() const;
    };
    Match match(const QByteArray& method, const QString& path) const;
    // The GET route of the path; null when there is none.
    const Page* find(const QString& path) const { return match("GET", path).page; }
    // The answer of the request's route, or the Match's refusal.
    HttpResponse route(const HttpRequest& request) const;

private:
    struct Route {
        QByteArray method;
        QStringList segments;
        Page page;
        HttpAccess access;
    };
    QList<Route> routes_;
};

} // namespace mvpda::server
