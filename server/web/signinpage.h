#pragma once

#include "server/base/serverlog.h"
#include "server/http/httplimits.h"
#include "server/http/httprouter.h"
#include "server/http/httpsessions.h"

#include <QString>

#include <memory>

namespace mvpda::server {

class PageDatabase;

struct SignInSetup {
    PageDatabase& reads;
    PageDatabase& writes; // records each sign-in
    std::shared_ptr<HttpSessions> sessions;
    HttpLimits limits; // of the forms and the lock-out
    ServerLog log;     // failed sign-ins and lock-outs
};

// The office console's sign-in: GET /login shows the form, POST /login checks the user's name
// and password (on the page thread: it takes a while) and opens a session, POST /logout ends it.
// Names and addresses that fail too often are locked out for a while.
void AddSignInPages(HttpRouter& router, const SignInSetup& setup);

// Whether the browser may be sent on to `next` after signing in: a path of this server only.
bool IsLocalPath(const QString& next);

} // namespace mvpda::server
