#include "schema.h"

#include "apitokens.h"
#include "consoleusers.h"
#include "core/database.h"
#include "fieldtext.h"
#include "knownprices.h"
#include "labelrequests.h"
#include "statements.h"
#include "uploadkinds.h"
#include "uploadlog.h"
#include "uploadsequence.h"

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

struct Statement {
    QString text;
    QVariantList values;
};

// The statements that bring a table of an earlier layout, without the terminal or the store
// columns, to the present one: its rows keep their values and get the terminal number where
// they carry one (else an empty terminal) and `store`.
QList<Statement> addKeyColumns(Database& db, const TableSpec& table, const QString& terminal,
                               const QString& store, const sql::Dialect& dialect) {
    const QStringList present = db.ColumnNames(table.name);
    if (present.isEmpty() ||
        (present.contains(TerminalKeyColumn) && present.contains(StoreKeyColumn)))
        return {};
    const QString old = table.name + u"_before_store"_s;
    QStringList kept;
    for (const QString& column : table.columns)
        if (present.contains(column))
            kept << column;
    QStringList added{StoreKeyColumn};
    QStringList values{u"cast(? as text)"_s};
    if (!present.contains(TerminalKeyColumn)) {
        added << TerminalKeyColumn;
        values << terminal;
    }
    return {{u"alter table %1 rename to %2"_s.arg(table.name, old), {}},
            {sql::CreateTable(table, dialect), {}},
            {u"insert into %1 (%2, %3) select %2, %4 from %5"_s.arg(
                 table.name, sql::Columns(kept), sql::Columns(added), sql::Columns(values), old),
             {NotNull(store)}},
            {u"drop table "_s + old, {}}};
}

// The columns by which the office reads an upload table, added to a table of the layout before
// them; its rows are numbered as the schema is created.
QList<Statement> addOfficeColumns(Database& db, const TableSpec& table,
                                  const sql::Dialect& dialect) {
    const QStringList present = db.ColumnNames(table.name);
    QList<Statement> statements;
    if (present.isEmpty())
        return statements;
    for (const QString& column : {UploadSeqColumn, OfficeTakenColumn})
        if (!present.contains(column))
            statements << Statement{u"alter table %1 add column %2 %3"_s.arg(
                                        table.name, column, dialect.columnType(column)),
                                    {}};
    return statements;
}

// The stock counts' index by store and item, in the order of their newest count: the console
// finds an item's newest count of the days, and the items that more than one terminal counted,
// by it rather than by sorting every count of the days.
QString createNewestCountIndex(const QString& schema) {
    const QString table = UploadTable(catalogue::UploadOf(u"tt_st"_s)).name;
    return u"create index if not exists ix_%1_newest on %2 (%3, item_cd, %4, st_tm, %5)"_s.arg(
        table, schema.isEmpty() ? table : schema + u'.' + table, StoreKeyColumn, ReceivedAtColumn,
        TerminalKeyColumn);
}

} // namespace

QList<TableSpec> MasterTables() {
    return DataTables() + QList<TableSpec>{KnownPricesTable()};
}

QList<TableSpec> StoreUploadTables() {
    return UploadTables() + QList<TableSpec>{UploadLogTable()};
}

QList<TableSpec> ServerTables() {
    return DataTables() + UploadTables() + QList<TableSpec>{KnownPricesTable(), UploadLogTable()};
}

bool CreateServerSchema(Database& db, const ServerDatabase& target) {
    const sql::Dialect dialect = sql::Dialect::Of(db);
    if (!dialect.isPostgres() && db.OpenQuery(db.QySelect, u"pragma journal_mode = wal"_s))
        db.QySelect.finish();
    QList<Statement> statements;
    for (const QString& statement : dialect.schemaPreamble())
        statements << Statement{statement, {}};
    for (const catalogue::Upload& kind : catalogue::Uploads()) {
        const TableSpec table = UploadTable(kind);
        const QList<Statement> recreated =
            addKeyColumns(db, table, kind.terminalFirst ? catalogue::TerminalColumn : u"''"_s,
                          target.store, dialect);
        statements << (recreated.isEmpty() ? addOfficeColumns(db, table, dialect) : recreated);
    }
    statements << addKeyColumns(db, UploadLogTable(), u"''"_s, target.store, dialect);
    // While each store has its masters, the uploads stay where every store's server finds them.
    const QString masterSchema = target.masterSchema();
    const QString uploadSchema =
        masterSchema.isEmpty() ? QString() : ServerDatabase::SharedSchema();
    if (!masterSchema.isEmpty())
        statements << Statement{u"create schema if not exists "_s + masterSchema, {}};
    const auto create = [&](const QList<TableSpec>& tables, const QString& schema) {
        for (const TableSpec& spec : tables) {
            statements << Statement{sql::CreateTable(spec, dialect, schema), {}};
            if (const QString index = sql::CreateLookupIndex(spec, schema); !index.isEmpty())
                statements << Statement{index, {}};
        }
    };
    create(MasterTables(), masterSchema);
    create(StoreUploadTables() + QList<TableSpec>{UploadSequenceTable(), LabelPrintsTable()},
           uploadSchema);
    statements << Statement{createNewestCountIndex(uploadSchema), {}};
    for (const TableSpec& table : UploadTables())
        for (const QString& statement : CreateUploadSequence(table.name, uploadSchema))
            statements << Statement{statement, {}};
    // The API's tokens belong to the office, not to one store: beside the uploads.
    statements << Statement{CreateApiTokensTable(uploadSchema), {}};
    statements << Statement{CreateConsoleUsersTable(uploadSchema), {}};
    Transaction transaction(db);
    for (const Statement& statement : statements)
        if (!transaction.exec(statement.text, statement.values))
            return false;
    for (const TableSpec& table : UploadTables())
        if (!NumberNewUploadRows(transaction, table.name))
            return false;
    return transaction.commit();
}

bool CanWrite(Database& db) {
    if (sql::Dialect::Of(db).isPostgres()) {
        // A read-only server or role still connects and reads; what it may not do is insert.
        QStringList checks{u"current_setting('transaction_read_only') = 'off'"_s};
        for (const TableSpec& table : StoreUploadTables())
            checks << u"has_table_privilege('%1', 'insert')"_s.arg(table.name);
        const auto allowed = db.SelectRecords(u"select "_s + checks.join(u" and "_s));
        return allowed && !allowed->isEmpty() && allowed->first().value(0).toBool();
    }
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
