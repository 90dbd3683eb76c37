#include "schema.h"

#include "core/database.h"
#include "statements.h"
#include "uploadkinds.h"

namespace mvpda::server {

QList<TableSpec> ServerTables() {
    QList<TableSpec> tables = DataTables();
    for (const UploadKind& kind : UploadKinds())
        tables << UploadTable(kind);
    return tables;
}

bool CreateServerSchema(Database& db) {
    QStringList statements;
    for (const TableSpec& spec : ServerTables()) {
        statements << sql::CreateTable(spec);
        if (const QString index = sql::CreateLookupIndex(spec); !index.isEmpty())
            statements << index;
    }
    if (!db.StartTransaction())
        return false;
    for (const QString& statement : statements) {
        if (!db.ExecSqlNoCommit(db.QyInsert, statement)) {
            db.RollbackTransaction();
            return false;
        }
    }
    return db.CommitTransaction();
}

std::optional<bool> DatabaseIsEmpty(Database& db) {
    for (const TableSpec& spec : ServerTables()) {
        if (!db.OpenQuery(db.QySelect, sql::CountRows(spec.name)) || !db.QySelect.next())
            return std::nullopt;
        const bool holdsRows = db.QySelect.value(0).toLongLong() > 0;
        db.QySelect.finish();
        if (holdsRows)
            return false;
    }
    return true;
}

} // namespace mvpda::server
