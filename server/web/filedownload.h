#pragma once

#include "server/http/httprequest.h"

#include <QByteArray>
#include <QString>

namespace mvpda::server {

inline constexpr char CsvContentType[] = "text/csv; charset=utf-8";
inline constexpr char XlsxContentType[] =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// The answer that hands FILE to the browser as a download named NAME.
HttpResponse FileDownload(const QString& file, const QByteArray& type, const QString& name);

} // namespace mvpda::server
