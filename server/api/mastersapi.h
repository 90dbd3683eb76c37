#pragma once

#include "apiroutes.h"

namespace mvpda::server {

// PUT masters/{table}: a master from the office's file, as the import command takes it.
void AddMasterRoutes(HttpRouter& router, const ApiContext& context);

} // namespace mvpda::server
