#pragma once

#include "apiroutes.h"

namespace mvpda::server {

// GET uploads/{kind} and POST uploads/{kind}/taken.
void AddUploadRoutes(HttpRouter& router, const ApiContext& context);

// The names a stored upload row's columns have in the API: the terminal's field names, and
// "cursor" and "taken_at" for the server's own.
QString ApiColumnName(const QString& column);

} // namespace mvpda::server
