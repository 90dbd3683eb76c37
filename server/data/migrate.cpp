#include "migrate.h"

#include "core/database.h"
#include "link/base/catalogue.h"
#include "plannerstatistics.h"
#include "schema.h"
#include "serverdatabase.h"
#include "statements.h"
#include "uploadkinds.h"
#include "uploadsequence.h"

#include <QFileInfo>
#include <QSqlError>

#include <algorithm>
#include <atomic>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// Where the rows of a table without a key wait to be compared with those the target holds.
const QString StageTable = u"mvpda_migrate_stage"_s;
// Bound values per insert statement: a few round trips per thousand rows instead of one per
// row, and never more than a statement can carry.
constexpr qsizetype ValuesPerStatement = 2000;

QString newConnectionName() {
    static std::atomic<int> count{0};
    return u"mvpda-migrate-%1"_s.arg(++count);
}

// What one column of the target gets from a row of the source.
struct ColumnCopy {
    QString name;
    int source = -1;           // the value read in this place of the source's row; -1: none
    bool notNull = false;      // a key column: an empty text instead of NULL
    bool storeIfEmpty = false; // the store's code when the row carries none
};

struct TableCopy {
    TableSpec spec;
    QList<ColumnCopy> columns;
    QStringList read; // the source's columns, in the order of the values of a row
};

// The upload kind whose rows the table keeps; null for another table.
const catalogue::Upload* uploadKindOf(const QString& table) {
    for (const catalogue::Upload& kind : catalogue::Uploads())
        if (UploadTable(kind).name == table)
            return &kind;
    return nullptr;
}

// The target's columns that a table of the source fills: those both have, and the key and the
// store, which every target row carries. Rows of an earlier layout without the terminal get the
// terminal number where they carry one (else an empty terminal), as CreateServerSchema brings
// such a table to the present layout.
TableCopy planCopy(const TableSpec& spec, const QStringList& present, bool storeTable) {
    TableCopy copy{spec, {}, {}};
    const auto readIndex = [&](const QString& column) {
        if (!copy.read.contains(column))
            copy.read << column;
        return int(copy.read.indexOf(column));
    };
    for (const QString& column : spec.columns) {
        // The target numbers the rows it takes in its own order of uploads.
        if (column == UploadSeqColumn)
            continue;
        ColumnCopy target{column};
        target.notNull = spec.key.contains(column);
        const bool storeKey = storeTable && column == StoreKeyColumn;
        const bool terminalKey = storeTable && column == TerminalKeyColumn;
        target.storeIfEmpty = storeKey;
        if (present.contains(column)) {
            target.source = readIndex(column);
        } else if (terminalKey) {
            const catalogue::Upload* kind = uploadKindOf(spec.name);
            if (kind && kind->terminalFirst && present.contains(catalogue::TerminalColumn))
                target.source = readIndex(catalogue::TerminalColumn);
            target.notNull = true;
        } else if (!target.notNull && !storeKey) {
            continue;
        }
        copy.columns << target;
    }
    return copy;
}

// A value of the source as the target is given it: NULL stays NULL (but for a key column, and
// the store), anything else is its text, which the target reads into a number column as a
// number.
QVariant targetValue(const ColumnCopy& column, const QSqlQuery& row, const QString& store) {
    const QVariant value = column.source < 0 ? QVariant() : row.value(column.source);
    if (value.isNull() || value.toString().isEmpty()) {
        if (column.storeIfEmpty)
            return store;
        if (value.isNull() && !column.notNull)
            return QVariant();
        return u""_s;
    }
    return value.toString();
}

QString insertStatement(const QString& table, const TableCopy& copy, qsizetype rows,
                        const sql::Dialect& dialect) {
    QStringList names;
    QStringList values;
    for (const ColumnCopy& column : copy.columns) {
        names << column.name;
        values << dialect.valueFor(column.name, u"?"_s);
    }
    const QString row = u'(' + sql::Columns(values) + u')';
    QStringList allRows;
    allRows.fill(row, rows);
    return u"insert into %1 (%2) values %3"_s.arg(table, sql::Columns(names),
                                                  allRows.join(u", "_s));
}

std::optional<qint64> rowCount(Database& db, const QString& table) {
    const std::optional<QList<QSqlRecord>> count = db.SelectRecords(sql::Count(table));
    if (!count || count->isEmpty())
        return std::nullopt;
    return count->first().value(0).toLongLong();
}

// A table of the server as the source holds it.
struct SourceTable {
    TableSpec spec;
    QStringList present; // its columns in the source; empty when it is not there
    bool storeTable;     // its rows are the store's own (StoreUploadTables())
};

struct TableResult {
    qint64 read = 0;
    qint64 added = 0;
};

// Copies one table inside `transaction`; no value when a statement failed.
std::optional<TableResult> copyTable(Database& source, Transaction& transaction,
                                     const TableCopy& copy, const QString& store) {
    Database& to = transaction.database();
    const sql::Dialect dialect = sql::Dialect::Of(to);
    const TableSpec& spec = copy.spec;
    const std::optional<qint64> before = rowCount(to, spec.name);
    if (!before)
        return std::nullopt;

    // A table with a key takes the rows whose key it does not hold yet; one without takes the
    // rows it holds no equal of, compared column by column once they are all staged.
    QStringList columns;
    for (const ColumnCopy& column : copy.columns)
        columns << column.name;
    const bool keyed = !spec.key.isEmpty();
    const QString stage = dialect.temporary(StageTable);
    if (!keyed) {
        const TableSpec stageSpec{StageTable, columns, {}, {}};
        if (!transaction.exec(sql::CreateTemporaryTable(stageSpec, dialect)))
            return std::nullopt;
    }
    const QString destination = keyed ? spec.name : stage;
    const QString onConflict =
        keyed ? u" on conflict (%1) do nothing"_s.arg(sql::Columns(spec.key)) : QString();
    const qsizetype rowsPerStatement =
        std::max<qsizetype>(1, ValuesPerStatement / std::max<qsizetype>(1, columns.size()));

    TableResult result;
    QVariantList values;
    qsizetype pending = 0;
    const auto flush = [&] {
        if (pending == 0)
            return true;
        const bool done = transaction.exec(
            insertStatement(destination, copy, pending, dialect) + onConflict, values);
        values.clear();
        pending = 0;
        return done;
    };
    if (!source.OpenQuery(
            source.QySelect,
            sql::Select(copy.read.isEmpty() ? QStringList{u"1"_s} : copy.read, spec.name)))
        return std::nullopt;
    while (source.QySelect.next()) {
        ++result.read;
        for (const ColumnCopy& column : copy.columns)
            values << targetValue(column, source.QySelect, store);
        if (++pending == rowsPerStatement && !flush()) {
            source.QySelect.finish();
            return std::nullopt;
        }
    }
    const bool readAll = !source.QySelect.lastError().isValid();
    source.QySelect.finish();
    if (!readAll || !flush())
        return std::nullopt;

    if (!keyed) {
        const QString list = sql::Columns(columns);
        if (!transaction.exec(
                u"insert into %1 (%2) select %2 from %3 except select %2 from %1"_s.arg(
                    spec.name, list, stage)) ||
            !transaction.exec(u"drop table "_s + stage))
            return std::nullopt;
    }
    const std::optional<qint64> after = rowCount(to, spec.name);
    if (!after)
        return std::nullopt;
    result.added = *after - *before;
    return result;
}

} // namespace

std::optional<MigrationSummary> MigrateDatabase(const QString& from, Database& to,
                                                const QString& store, const ServerLog& log,
                                                QString& error) {
    if (to.engine() != Engine::Postgres) {
        error = u"migrate copies into a PostgreSQL database, not into %1"_s.arg(
            to.location().describe());
        return std::nullopt;
    }
    if (!IsStoreCode(store)) {
        error = u"\"%1\" is no store code (1 to 16 letters or digits)"_s.arg(store);
        return std::nullopt;
    }
    const QFileInfo file(from);
    if (!file.exists()) {
        error = u"no database at %1"_s.arg(from);
        return std::nullopt;
    }
    if (!file.isFile()) {
        error = u"%1 is not a file"_s.arg(from);
        return std::nullopt;
    }

    Database source(newConnectionName(), [&log, &from](const QString& statement) {
        log(u"statement failed on %1: %2"_s.arg(from, statement));
        return true;
    });
    source.setFile(from, u"QSQLITE_OPEN_READONLY"_s);
    // The tables of the file as one moment left them, while a server may still write it.
    Transaction snapshot(source);
    if (!snapshot.isOpen() || !source.SelectRecords(u"select count(*) from sqlite_master"_s)) {
        const QString reason = source.openError();
        error = u"cannot read %1 as an SQLite database%2"_s.arg(
            from, reason.isEmpty() ? QString() : u": "_s + reason);
        return std::nullopt;
    }

    QStringList storeTables;
    for (const TableSpec& spec : StoreUploadTables())
        storeTables << spec.name;
    QList<SourceTable> tables;
    bool holdsUploads = false;
    for (const TableSpec& spec : ServerTables()) {
        const SourceTable table{spec, source.ColumnNames(spec.name),
                                storeTables.contains(spec.name)};
        holdsUploads = holdsUploads || (table.storeTable && !table.present.isEmpty());
        tables << table;
    }
    if (!holdsUploads) {
        error = u"%1 is not a database of the PC server: it holds none of its upload tables"_s.arg(
            from);
        return std::nullopt;
    }

    Transaction transaction(to);
    if (!transaction.isOpen()) {
        const QString reason = to.openError();
        error = u"cannot begin a transaction on %1%2"_s.arg(
            to.location().describe(), reason.isEmpty() ? QString() : u": "_s + reason);
        return std::nullopt;
    }
    MigrationSummary summary;
    for (const auto& [spec, present, storeTable] : tables) {
        if (present.isEmpty()) {
            log(u"%1: not in %2, skipped"_s.arg(spec.name, from));
            continue;
        }
        const std::optional<TableResult> result =
            copyTable(source, transaction, planCopy(spec, present, storeTable), store);
        if (!result || (uploadKindOf(spec.name) && !NumberNewUploadRows(transaction, spec.name))) {
            error = u"copying %1 into %2 failed; nothing was copied"_s.arg(
                spec.name, to.location().describe());
            return std::nullopt;
        }
        log(u"%1: %2 read, %3 new"_s.arg(spec.name).arg(result->read).arg(result->added));
        summary.read += result->read;
        summary.added += result->added;
    }
    if (!transaction.commit()) {
        error = u"the copy into %1 could not be committed; nothing was copied"_s.arg(
            to.location().describe());
        return std::nullopt;
    }
    QStringList copied;
    for (const SourceTable& table : std::as_const(tables))
        if (!table.present.isEmpty())
            copied << table.spec.name;
    RefreshPlannerStatistics(to, copied);
    return summary;
}

} // namespace mvpda::server
