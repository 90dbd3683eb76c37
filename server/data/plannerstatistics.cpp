/*
 * Runs PostgreSQL's analyze on each named table, one statement per table; other engines return
 * without a statement.
 */
#include "plannerstatistics.h"

#include "core/database.h"

namespace mvpda::server {

void RefreshPlannerStatistics(Database& db, const QStringList& tables) {
    if (db.engine() != Engine::Postgres)
        return;
    for (const QString& table : tables)
        db.ExecSql(db.QyInsert, QStringLiteral("analyze ") + table);
}

} // namespace mvpda::server
