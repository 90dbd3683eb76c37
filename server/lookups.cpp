/*
 * Reads the listed fields of the first row whose key column holds the key, through the database's
 * shared select query.
 */
#include "lookups.h"

#include "core/database.h"
#include "fieldtext.h"
#include "statements.h"

namespace mvpda::server {

std::optional<QStringList> FindRow(Database& db, const QString& table, const QStringList& fields,
                                   const QString& keyColumn, const QString& key) {
    if (!db.OpenQuery(db.QySelect, sql::SelectWhere(fields, table, keyColumn), {key}))
        return std::nullopt;
    std::optional<QStringList> row;
    if (db.QySelect.next())
        row = RowFields(db.QySelect, 0, int(fields.size()));
    // The read ends after one row, freeing the shared query for its next statement.
    db.QySelect.finish();
    return row;
}

} // namespace mvpda::server
