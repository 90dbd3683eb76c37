#pragma once

#include "database.h"

namespace mvpda {

// The program's one database connection, owned by the main form for the whole run.
Database& Database1();
void SetDatabase1(Database* db);

} // namespace mvpda
