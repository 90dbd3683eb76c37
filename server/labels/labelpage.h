#pragma once

#include "server/httpserver.h"
#include "server/serverlog.h"

#include <QString>

namespace mvpda {
class Database;
}

namespace mvpda::server::labels {

inline const QString LabelSheetPath = QStringLiteral("/labels.pdf");

// The shelf-label sheet of the print requests the store received as a PDF, made on each request
// into `folder` (which must outlive the router) from `db`, a connection of the HTTP server's
// thread. Without a print request, or when the sheet cannot be made, a Korean text page says so.
// Needs a QGuiApplication.
void AddLabelSheetPage(HttpRouter& router, Database& db, const QString& folder, ServerLog log,
                       const QString& store = {});

} // namespace mvpda::server::labels
