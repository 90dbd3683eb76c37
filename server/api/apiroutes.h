#pragma once

#include "server/http/httprouter.h"

#include <QString>

namespace mvpda::server {

class PageDatabase;
class Server;

inline const QString ApiPrefix = QStringLiteral("/api/v1");

// Where the API's routes find the database and the terminals. Each must outlive the router.
struct ApiContext {
    PageDatabase& reads;               // read-only connections: the rows, the status
    PageDatabase& writes;              // connections that may write: taken marks, master imports
    const Server* terminals = nullptr; // the connected terminals; none in a server without a port
};

// The office's API under ApiPrefix, JSON in and out: the terminals' uploads page by page with a
// cursor, marking them taken, importing masters, the terminals and the status, and the OpenAPI
// document that describes it. Every route but the document wants an API token; those that
// change data want one that may write.
void AddApiRoutes(HttpRouter& router, const ApiContext& context);

} // namespace mvpda::server
