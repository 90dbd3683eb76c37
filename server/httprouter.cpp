/*
 * Maps exact request paths to page functions; `route` answers with the page or a 404, and `find`
 * lets a caller run the page elsewhere.
 */
#include "httprouter.h"

namespace mvpda::server {

const HttpRouter::Page* HttpRouter::find(const QString& path) const {
    const auto page = pages_.constFind(path);
    return page == pages_.cend() ? nullptr : &*page;
}

HttpResponse HttpRouter::route(const HttpRequest& request) const {
    const Page* page = find(request.path);
    return page ? (*page)(request) : HttpErrorResponse(404);
}

} // namespace mvpda::server
