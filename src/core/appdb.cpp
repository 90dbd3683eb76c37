/*
 * Keeps the pointer SetDatabase1 stores; Database1 asserts one was set.
 */
#include "appdb.h"

#include <QtGlobal>

namespace mvpda {

namespace {
Database* current = nullptr;
}

Database& Database1() {
    Q_ASSERT(current);
    return *current;
}

void SetDatabase1(Database* db) {
    current = db;
}

} // namespace mvpda
