#pragma once

#include <QStringList>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// Has PostgreSQL gather the statistics of `tables` after many of their rows were written at once
// (an import, the demo, a migration). Until autovacuum gathers them, a minute or more later, the
// planner takes a freshly filled table for a small one and reads and sorts all of a master's
// rows for every page of a download, instead of its page through the index. A failure is logged
// by `db`; the rows stay stored, and autovacuum gathers the statistics later. SQLite plans
// without them: nothing to do there.
void RefreshPlannerStatistics(Database& db, const QStringList& tables);

} // namespace mvpda::server
