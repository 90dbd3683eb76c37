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
// into `folder` from `pages` (both must outlive the router). Without a print request, or when the
// sheet cannot be made, a Korean text page says so. Needs a QGuiApplication.
void AddLabelSheetPage(HttpRouter& router, PageDatabase& pages, const QString& folder,
                       ServerLog log, const QString& store = {});

} // namespace mvpda::server::labels
