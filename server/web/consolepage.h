#pragma once

#include "server/http/httprequest.h"

#include <QString>

namespace mvpda::server {

// The parts of the office console, each a page of its own with a place in the menu.
enum class ConsoleSection { Today, Purchases, Stock, Promotions, Meat, Import, SignIn };

// Where the section's page is: "/" for today's work, "/purchases", …
QString ConsolePath(ConsoleSection section);
// Its name in the menu and in the page's title.
QString ConsoleCaption(ConsoleSection section);

// A console page: the menu (with the signed-in user and the sign-out button, when the request has
// one), the section's title and `body`, which the caller has escaped. The page fits a phone's
// width as well as an office screen. `head` goes into the document's head (a refresh).
HttpResponse ConsoleHtml(const HttpRequest& request, ConsoleSection section, const QString& body,
                         int status = 200, const QString& head = {});
// The hidden field with the session's token that every form of a signed-in page carries; empty
// without a sign-in.
QString CsrfField(const HttpRequest& request);
// A "303 See Other" to `path` (a path of this server), the answer to a form that did its work.
HttpResponse SeeOther(const QString& path);

} // namespace mvpda::server
