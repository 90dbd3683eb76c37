#pragma once

#include "httprequest.h"

#include <QHash>
#include <QString>

#include <functional>

namespace mvpda::server {

// The pages of the server's HTTP port, by path. The HTTP server builds each page on a thread of
// its own, so a page may take its time but must be safe to build on several threads at once.
class HttpRouter {
public:
    using Page = std::function<HttpResponse(const HttpRequest& request)>;

    void get(const QString& path, Page page) { pages_.insert(path, std::move(page)); }
    // The page at the path; null when there is none.
    const Page* find(const QString& path) const;
    // The page's answer to the request; 404 for a path without a page.
    HttpResponse route(const HttpRequest& request) const;

private:
    QHash<QString, Page> pages_;
};

} // namespace mvpda::server
