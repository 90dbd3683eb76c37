#pragma once

#include <QJsonObject>

namespace mvpda::server {

// The OpenAPI 3.1 document of the API: every route, its parameters, bodies and answers, and the
// rows of each upload kind and the columns of each master as the catalogue describes them.
QJsonObject OpenApiDocument();

} // namespace mvpda::server
