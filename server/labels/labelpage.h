#pragma once

#include "server/base/serverlog.h"
#include "server/http/httprouter.h"

#include <QString>

namespace mvpda::server {
class PageDatabase;
}

namespace mvpda::server::labels {

inline const QString LabelSheetPath = QStringLiteral("/labels.pdf");

// The shelf-label sheet of the print requests the store received as a PDF, made on each request
// into `folder` from `pages` (all must outlive the router): GET shows the requests not printed
// yet, POST makes the same sheet and marks them printed through `writes` (a GET must change
// nothing: browsers and PDF viewers fetch a page again as they please); "?all=1" takes every
// request. Without a request, or when the sheet cannot be made, a Korean text page says so.
// Needs a QGuiApplication.
void AddLabelSheetPage(HttpRouter& router, PageDatabase& pages, PageDatabase& writes,
                       const QString& folder, ServerLog log, const QString& store = {});

} // namespace mvpda::server::labels
