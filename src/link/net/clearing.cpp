/*
 * Empties the tables with one delete statement each on QyInsert, and returns the tables emptied
 * before the first failure.
 */
#include "clearing.h"

#include "core/database.h"
#include "link/base/statements.h"

namespace mvpda {

QStringList ClearTables(Database& db, const QStringList& tables) {
    QStringList emptied;
    for (const QString& table : tables) {
        if (!db.ExecSql(db.QyInsert, sql::DeleteAll(table)))
            break;
        emptied << table;
    }
    return emptied;
}

} // namespace mvpda
