#include "schema.h"

#include "core/database.h"
#include "knownprices.h"
#include "statements.h"
#include "uploadkinds.h"
#include "uploadlog.h"

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// The statements that bring an upload table without the terminal column to the present layout:
// its rows keep their values and get the terminal number where they carry one, else an empty
// terminal.
QStringList addTerminalKey(Database& db, const catalogue::Upload& kind) {
    const TableSpec table = UploadTable(kind);
    const QStringList present = db.ColumnNames(table.name);
    if (present.isEmpty() || present.contains(TerminalKeyColumn))
        return {};
    const QString old = table.name + u"_before_terminal"_s;
    QStringList kept;
    for (const QString& column : table.columns)
        if (present.contains(column))
            kept << column;
    const QString terminal = kind.terminalFirst ? catalogue::TerminalColumn : u"''"_s;
    return {u"alter table %1 rename to %2"_s.arg(table.name, old), sql::CreateTable(table),
            u"insert into %1 (%2, %3) select %4, %3 from %5"_s.arg(
                table.name, TerminalKeyColumn, sql::Columns(kept), terminal, old),
            u"drop table "_s + old};
}

} // namespace

QList<TableSpec> ServerTables() {
    return DataTables() + UploadTables() + QList<TableSpec>{KnownPricesTable(), UploadLogTable()};
}

bool CreateServerSchema(Database& db) {
    if (db.OpenQuery(db.QySelect, u"pragma journal_mode = wal"_s))
        db.QySelect.finish();
    QStringList statements;
    for (const catalogue::Upload& kind : catalogue::Uploads())
        statements << addTerminalKey(db, kind);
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

bool CanWrite(Database& db) {
    // Writing the header's user version needs the write lock and the file, as every upload does.
    const auto version = db.SelectRecords(u"pragma user_version"_s);
    if (!version || version->isEmpty())
        return false;
    return db.ExecSql(db.QyInsert,
                      u"pragma user_version = %1"_s.arg(version->first().value(0).toLongLong()));
}

std::optional<bool> DatabaseIsEmpty(Database& db) {
    // The last known web prices are a copy of what the service said, not data of the store's.
    for (const TableSpec& spec : DataTables() + UploadTables()) {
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
