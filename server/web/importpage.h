#pragma once

#include "server/http/httprouter.h"

#include <QString>

namespace mvpda::server {

class PageDatabase;

inline const QString ImportConfirmPath = QStringLiteral("/import/confirm");

// The office's master import in the console: GET /import shows the form (the master, the file,
// CSV or an .xlsx workbook, the mode, the encoding and the sheet); POST /import checks the file
// without storing anything and shows its counts or every refused line; when nothing was refused,
// the page's second form posts to ImportConfirmPath and imports the very file checked, which
// waits in `folder` (the server's own; made when missing) under a random id tied to the user.
// Imports go through `writes`, one at a time; it must outlive the router.
void AddImportPages(HttpRouter& router, PageDatabase& writes, const QString& folder);

} // namespace mvpda::server
