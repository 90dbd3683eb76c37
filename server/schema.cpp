#include "schema.h"

#include "core/database.h"
#include "statements.h"
#include "uploadkinds.h"

namespace mvpda::server {

QList<TableSpec> ServerTables() {
    return DataTables() + UploadTables();
}

bool CreateServerSchema(Database& db) {
    QStringList statements;
    for (const TableSpec& spec : ServerTables()) {
        statements << sql::CreateTable(spec);
        if (const QString index = sql::CreateLookupIndex(spec); !index.isEmpty())
            statements << index;
    }
    Transaction transaction(db);
    for (const QString& statement : statements)
        if (!transaction.exec(statement))
            return false;
    return transaction.commit();
}

std::optional<bool> DatabaseIsEmpty(Database& db) {
    for (const TableSpec& spec : ServerTables()) {
        if (!db.OpenQuery(db.QySelect, sql::Count(spec.name)) || !db.QySelect.next())
            return std::nullopt;
        const bool holdsRows = db.QySelect.value(0).toLongLong() > 0;
        db.QySelect.finish();
        if (holdsRows)
            return false;
    }
    return true;
}

} // namespace mvpda::server
