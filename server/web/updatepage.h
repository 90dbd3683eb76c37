#pragma once

#include "link/base/codes.h"

#include "server/http/httprouter.h"

#include <QString>

namespace mvpda::server {

// The program update the terminals fetch: a package file and the version it holds.
struct UpdatePackage {
    QString file; // empty: the server offers no update
    QString version;
};

// Where the terminal's update opens its browser.
inline const QString UpdatePagePath = codes::web::UpdatePage;

// The version a package's file name carries ("mvpda-1.4.2.cab": "1.4.2"); empty when it names
// none.
QString VersionInFileName(const QString& fileName);
// The path the package is served at: "/mivo/" and its file name.
QString UpdatePackagePath(const UpdatePackage& package);
// The update page, which names the version offered and links the package (or says in Korean
// that there is none), and the package itself.
void AddUpdatePages(HttpRouter& router, const UpdatePackage& package);

} // namespace mvpda::server
