/*
 * Serves the terminals' program update over HTTP: a page that names the offered version and links
 * the package, and the package file itself as a download. AddUpdatePages captures the package by
 * value in each route, so the page is rebuilt on every request and shows whether the file is
 * readable at that moment. The page's link and the download route both come from
 * UpdatePackagePath, so they always match.
 */
#include "updatepage.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// Picks the MIME type from the last suffix in lower case, so "PKG.CAB" gets the cab type. Any
// other suffix, or none, falls back to a generic binary type.
QByteArray contentTypeOf(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"cab"_s)
        return "application/vnd.ms-cab-compressed";
    if (suffix == u"zip"_s)
        return "application/zip";
    if (suffix == u"exe"_s)
        return "application/vnd.microsoft.portable-executable";
    return "application/octet-stream";
}

// The body is inserted as it is, so callers must escape what they put in it.
QString page(const QString& body) {
    return u"<!DOCTYPE html>\n<html><head>"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
           "<title>mvPDA 프로그램 업데이트</title></head>\n<body>\n"
           "<h3>mvPDA 프로그램 업데이트</h3>\n%1</body></html>\n"_s.arg(body);
}

QString pageBody(const UpdatePackage& package) {
    if (package.file.isEmpty())
        return u"<p>제공하는 업데이트가 없습니다.</p>\n"_s;
    const QFileInfo file(package.file);
    // This is checked on every request: a file removed or made unreadable after start turns the
    // link into a notice that names the version.
    if (!file.isFile() || !file.isReadable())
        return u"<p>버전 %1의 업데이트 파일을 읽을 수 없습니다. 관리자에게 문의하세요.</p>\n"_s.arg(
            package.version.toHtmlEscaped());
    // Slashes are kept and everything else is percent-encoded, so "/mivo/a b.cab" becomes
    // "/mivo/a%20b.cab"; the result is ASCII.
    const QString href = QString::fromLatin1(
        QUrl::toPercentEncoding(UpdatePackagePath(package), QByteArrayLiteral("/")));
    return u"<p>제공 버전: %1</p>\n<p><a href=\"%2\">%3</a> (%4 KB)</p>\n"
           "<p>업그레이드 위치는 \\Flash Disk\\Mivo으로 다운받으세요.</p>\n"_s.arg(
               package.version.toHtmlEscaped(), href, file.fileName().toHtmlEscaped(),
               QLocale(QLocale::Korean).toString((file.size() + 1023) / 1024));
}

} // namespace

QString VersionInFileName(const QString& fileName) {
    static const QRegularExpression version(u"\\d+(?:\\.\\d+)+"_s);
    return version.match(QFileInfo(fileName).completeBaseName()).captured();
}

QString UpdatePackagePath(const UpdatePackage& package) {
    return u"/mivo/"_s + QFileInfo(package.file).fileName();
}

void AddUpdatePages(HttpRouter& router, const UpdatePackage& package) {
    router.get(UpdatePagePath, [package](const HttpRequest&) {
        return HttpResponse{
            200, "text/html; charset=utf-8", page(pageBody(package)).toUtf8(), {}, {}};
    });
    // Without a package only the page exists; no download route is registered.
    if (package.file.isEmpty())
        return;
    const QString fileName = QFileInfo(package.file).fileName();
    router.get(UpdatePackagePath(package), [package, fileName](const HttpRequest&) {
        HttpResponse response{200, contentTypeOf(fileName), {}, package.file, {}};
        // The name is percent-encoded so that quotes or spaces in it cannot break the header
        // value.
        response.headers << qMakePair(QByteArray("Content-Disposition"),
                                      "attachment; filename=\"" +
                                          QUrl::toPercentEncoding(fileName) + '"');
        return response;
    });
}

} // namespace mvpda::server
