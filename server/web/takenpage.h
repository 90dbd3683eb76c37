#pragma once

#include "link/base/catalogue.h"
#include "server/http/httprouter.h"

#include <QString>

namespace mvpda::server {

class PageDatabase;

// Where the office marks an upload kind's rows taken: "/taken/tt_buy".
QString TakenPath(const catalogue::Upload& kind);

// The button "가져간 것으로 표시" that marks the kind's rows up to `cursor` (the last number the
// page showed them up to) as taken by the office and comes back to the request's page. Empty
// without a sign-in: a public view shows no forms.
QString TakenForm(const HttpRequest& request, const catalogue::Upload& kind, qint64 cursor);

// POST /taken/{kind} with the form's `cursor` (and `back`, a path of this server to return to):
// marks the rows of the user's store (a user of the chain's office: of every store) through
// `writes`, which must outlive the router, and answers 303 to `back` or "/".
void AddTakenRoutes(HttpRouter& router, PageDatabase& writes);

} // namespace mvpda::server
