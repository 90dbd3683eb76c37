/*
 * Builds a 200 answer that carries the file, with a Content-Disposition header so the browser
 * saves it under the given name.
 */
#include "server/web/filedownload.h"

namespace mvpda::server {

HttpResponse FileDownload(const QString& file, const QByteArray& type, const QString& name) {
    HttpResponse response{200, type, {}, file, {}};
    response.headers << qMakePair(QByteArray("Content-Disposition"),
                                  "attachment; filename=\"" + name.toLatin1() + '"');
    return response;
}

} // namespace mvpda::server
