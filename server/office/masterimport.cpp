/*
 * Imports one master from a CSV file or an .xlsx workbook within one database transaction.
 * ImportMaster looks the table up and, for an empty SQLite table, first tries the direct way.
 * importOnce opens the file, picks a reader from its first bytes and drives an Importer through
 * readHeadings, prepare, readRows, findDuplicateKeys, count and store in that order, stopping at
 * the first failure or refused value. On the staged way, rows go into a temporary table together
 * with the file line of each, so that repeated keys and counts can be found by SQL before the
 * table is touched. When the direct way meets a key twice, ImportMaster reads the whole file again
 * through the stage.
 */
#include "masterimport.h"

#include "core/bulkinsert.h"
#include "core/database.h"
#include "importcolumns.h"
#include "server/data/plannerstatistics.h"
#include "server/data/statements.h"
#include "xlsxreader.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <memory>
#include <utility>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// Where the file's rows wait, checked, until they are counted and stored.
const QString StageTable = u"mvpda_import_stage"_s;
// The file's line a staged row came from.
const QString LineColumn = u"import_line"_s;
// Bound values per insert statement.
constexpr qsizetype ValuesPerStatement = 2000;
// The longest value shown in a message, ellipsis included: shown() keeps 39 characters and adds
// "…".
constexpr qsizetype ShownValueLength = 40;
// Progress is reported after each accepted row whose running count is a multiple of this, and once
// more at the end.
constexpr qint64 ProgressEveryRows = 1000;

QString shown(const QString& value) {
    return value.size() > ShownValueLength ? value.left(ShownValueLength - 1) + u'…' : value;
}

QString described(const ImportColumn& column) {
    return column.caption.isEmpty() ? column.name : u"%1 (%2)"_s.arg(column.name, column.caption);
}

QString describedAll(const QList<ImportColumn>& columns) {
    QStringList names;
    for (const ImportColumn& column : columns)
        names << described(column);
    return names.join(u", "_s);
}

// The column a heading names, by its name (in any case) or its Korean caption; -1 for none.
int columnNamed(const QList<ImportColumn>& columns, const QString& heading) {
    // Names match in any case, captions only exactly, and the first column that matches wins.
    const QString text = heading.trimmed();
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (text.compare(columns[i].name, Qt::CaseInsensitive) == 0 ||
            (!columns[i].caption.isEmpty() && text == columns[i].caption))
            return int(i);
    return -1;
}

// Holds one import's state, and its calls must come in order. readHeadings sets source_, fieldOf_
// and used_, which prepare and readRows use. prepare creates bulk_ or the stage. findDuplicateKeys
// and count query the stage that readRows filled, and store moves it into the table.
class Importer {
public:
    // `direct`: the rows go straight into the (empty) table on SQLite, not through the stage.
    Importer(Database& db, const ImportRequest& request, const TableSpec& spec,
             ImportResult& result, bool direct)
        : db_(db), request_(request), spec_(spec), result_(result), dialect_(sql::Dialect::Of(db)),
          columns_(ImportColumns(spec)), direct_(direct) {}

    bool readHeadings(RecordSource& reader);
    // The stage, or the insert straight into the table.
    bool prepare(Transaction& transaction);
    // False when a statement failed; errors in the file are counted in the result.
    bool readRows(RecordSource& reader, Transaction& transaction, const ImportProgress& progress);
    // The direct way met a key twice: the import must go through the stage to name the lines.
    bool needsStage() const { return duplicateKey_; }
    bool findDuplicateKeys();
    bool count();
    bool store(Transaction& transaction);

private:
    void addError(qint64 line, qsizetype field, const QString& column, const QString& value,
                  const QString& reason);
    bool add(Transaction& transaction, qint64 line);
    bool flush(Transaction& transaction);
    std::optional<qint64> number(const QString& sql);
    QString keyMatch(const QString& a, const QString& b) const;

    Database& db_;
    const ImportRequest& request_;
    const TableSpec& spec_;
    ImportResult& result_;
    const sql::Dialect dialect_;
    const QList<ImportColumn> columns_;
    RecordSource* source_ = nullptr; // where the rows come from, for the errors' places
    QList<int> fieldOf_;             // for each column, the file's field that fills it; -1: none
    qsizetype headings_ = 0;
    QStringList used_;     // the columns the file fills, in the table's order
    QList<int> usedIndex_; // their places in columns_
    const bool direct_;
    bool duplicateKey_ = false;
    // The stage table's name as the dialect qualifies a temporary table; empty on the direct way.
    QString stage_;
    // SQLite: the rows through its C API, one prepared statement; PostgreSQL: many rows a
    // statement through QtSql.
    std::unique_ptr<BulkInsert> bulk_;
    QStringList values_; // the row being read, as stored
    QString lineText_;
    // One row's values as views into lineText_ and values_, handed to the bulk insert.
    QList<QStringView> views_;
    // PostgreSQL only: the bound values of the rows awaiting flush, each row's line first.
    QVariantList pending_;
    qsizetype pendingRows_ = 0;
    // Rows per insert on PostgreSQL: 2000 bound values shared by the line and the used columns, so
    // 9 used columns give 200 rows; never less than 1.
    qsizetype rowsPerStatement_ = 1;
};

void Importer::addError(qint64 line, qsizetype field, const QString& column, const QString& value,
                        const QString& reason) {
    // Every error is counted, but only the first errorLimit are listed; source_ must already be
    // set by readHeadings.
    ++result_.errorCount;
    if (result_.errors.size() < request_.errorLimit)
        result_.errors << u"%1:%2: %3 \"%4\": %5"_s.arg(request_.file, source_->where(line, field),
                                                        column, shown(value), reason);
}

bool Importer::readHeadings(RecordSource& reader) {
    source_ = &reader;
    QStringList headings;
    // An empty file and a reader failure on the first record both fail here, with the reader's own
    // message when it has one.
    if (!reader.next(headings)) {
        result_.failure = reader.error().isEmpty()
                              ? u"%1 is empty; it needs a heading row"_s.arg(request_.file)
                              : u"%1: %2"_s.arg(request_.file, reader.error());
        return false;
    }
    headings_ = headings.size();
    fieldOf_.fill(-1, columns_.size());
    QStringList unknown;
    QStringList twice;
    // Every heading is looked at before failing, so the message lists all unknown and repeated
    // headings at once.
    for (qsizetype field = 0; field < headings.size(); ++field) {
        const int column = columnNamed(columns_, headings[field]);
        if (column < 0)
            unknown << u"\"%1\""_s.arg(shown(headings[field].trimmed()));
        else if (fieldOf_[column] >= 0)
            twice << u"\"%1\""_s.arg(shown(headings[field].trimmed()));
        else
            fieldOf_[column] = int(field);
    }
    if (!unknown.isEmpty()) {
        result_.failure = u"%1: unknown heading(s) %2; the columns of %3 are: %4"_s.arg(
            request_.file, unknown.join(u", "_s), spec_.name, describedAll(columns_));
        return false;
    }
    if (!twice.isEmpty()) {
        result_.failure =
            u"%1: heading(s) given twice: %2"_s.arg(request_.file, twice.join(u", "_s));
        return false;
    }
    // Only key columns must have a heading; other absent columns are left out of used_ and never
    // written.
    QList<ImportColumn> missing;
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        if (fieldOf_[i] >= 0) {
            used_ << columns_[i].name;
            usedIndex_ << int(i);
        } else if (spec_.key.contains(columns_[i].name)) {
            missing << columns_[i];
        }
    }
    if (!missing.isEmpty()) {
        result_.failure = u"%1: the key column(s) %2 of %3 are missing"_s.arg(
            request_.file, describedAll(missing), spec_.name);
        return false;
    }
    // Fields with no column, extra unnamed fields included, are read as text.
    QList<ImportColumn::Kind> kinds(headings_, ImportColumn::Kind::Text);
    for (const int index : usedIndex_)
        kinds[fieldOf_[index]] = columns_[index].kind;
    reader.setFieldKinds(kinds);
    return true;
}

bool Importer::prepare(Transaction& transaction) {
    if (direct_) {
        // The direct way writes only the file's columns into the table itself, with no line
        // column, since repeated keys are not looked up there.
        bulk_ = std::make_unique<BulkInsert>(transaction, spec_.name, used_);
        return bulk_->isReady();
    }
    QStringList definitions{LineColumn + u" integer"_s};
    for (const QString& column : used_)
        definitions << column + u' ' + dialect_.columnType(column);
    stage_ = dialect_.temporary(StageTable);
    rowsPerStatement_ = std::max<qsizetype>(1, ValuesPerStatement / (used_.size() + 1));
    if (!transaction.exec(
            u"create temporary table %1 (%2)"_s.arg(StageTable, definitions.join(u", "_s))))
        return false;
    // Only SQLite bulk-inserts into the stage; PostgreSQL leaves bulk_ null, so add() batches its
    // rows for flush().
    if (!dialect_.isPostgres()) {
        bulk_ = std::make_unique<BulkInsert>(transaction, stage_, QStringList{LineColumn} + used_);
        return bulk_->isReady();
    }
    return true;
}

bool Importer::add(Transaction& transaction, qint64 line) {
    if (bulk_) {
        views_.clear();
        if (!direct_) {
            lineText_.setNum(line);
            views_ << lineText_;
        }
        for (const QString& value : std::as_const(values_))
            views_ << QStringView(value);
        // On the direct way the insert sets duplicateKey_ when a key is already in the table.
        if (bulk_->insert(views_, direct_ ? &duplicateKey_ : nullptr))
            return true;
        // A failed insert counts as success only when it met a repeated key, which readRows then
        // sees and stops on.
        return duplicateKey_;
    }
    pending_ << line;
    for (const QString& value : std::as_const(values_))
        pending_ << (value.isNull() ? QVariant() : QVariant(value));
    // The batch is flushed when it reaches rowsPerStatement_; until then the row only waits in
    // pending_.
    return ++pendingRows_ < rowsPerStatement_ || flush(transaction);
}

bool Importer::flush(Transaction& transaction) {
    // With nothing pending this returns true, so the final flush after readRows does nothing on
    // SQLite, where pending_ stays empty.
    if (pendingRows_ == 0)
        return true;
    QStringList values{u"?"_s};
    for (const QString& column : used_)
        values << dialect_.valueFor(column, u"?"_s);
    QStringList rows;
    // One placeholder group per pending row, all in one statement, in the order add() appended the
    // values.
    rows.fill(u'(' + values.join(u", "_s) + u')', pendingRows_);
    const bool done = transaction.exec(
        u"insert into %1 (%2) values %3"_s.arg(
            stage_, (QStringList{LineColumn} + used_).join(u", "_s), rows.join(u", "_s)),
        pending_);
    // The batch is dropped whether or not the statement ran.
    pending_.clear();
    pendingRows_ = 0;
    return done;
}

bool Importer::readRows(RecordSource& reader, Transaction& transaction,
                        const ImportProgress& progress) {
    QStringList fields;
    const QString none;
    // The stored values share the fields' memory; let go of them before the reader fills the
    // fields again, so that it can reuse that memory.
    while ((values_.clear(), reader.next(fields))) {
        ++result_.rows;
        const qint64 line = reader.line();
        bool rowOk = true;
        // Fields past the headings may only be blank; the first non-blank one refuses the row and
        // the rest are not looked at.
        for (qsizetype field = headings_; field < fields.size(); ++field) {
            if (!fields[field].trimmed().isEmpty()) {
                addError(line, field, u"%1번째 열"_s.arg(field + 1), fields[field],
                         u"제목이 없는 열에 값이 있습니다"_s);
                rowOk = false;
                break;
            }
        }
        // Every used column is checked even after one fails, so each bad value of the row is
        // reported.
        for (const int index : usedIndex_) {
            const ImportColumn& column = columns_[index];
            // A short row lacks trailing fields; they read as a null string, which StoredValue
            // treats as empty.
            const QString& text =
                fieldOf_[index] < fields.size() ? fields.at(fieldOf_[index]) : none;
            QString reason;
            std::optional<QString> value = StoredValue(column, text, reason);
            if (!value) {
                addError(line, fieldOf_[index], described(column), text, reason);
                rowOk = false;
                continue;
            }
            values_ << std::move(*value);
        }
        if (!rowOk) {
            ++result_.refused;
            continue;
        }
        if (progress && result_.rows % ProgressEveryRows == 0)
            progress(reader.done(), reader.total());
        if (result_.errorCount > 0)
            continue; // nothing will be stored; the rest of the file is only checked
        if (!add(transaction, line))
            return false;
        // The direct way stops at the first repeated key, and importOnce then reads the file again
        // through the stage.
        if (duplicateKey_)
            return true;
    }
    // A reader error is a failure of the file, not of a statement, so true is returned with
    // result_.failure set.
    if (!reader.error().isEmpty()) {
        result_.failure = u"%1: %2"_s.arg(request_.file, reader.error());
        return true;
    }
    if (progress)
        progress(reader.done(), reader.total());
    if (!flush(transaction))
        return false;
    // The key index serves only the staged way with a key, and it is not built once errors mean
    // nothing will be stored.
    if (direct_ || spec_.key.isEmpty() || result_.errorCount > 0)
        return true;
    // Built after loading, cheaper than kept while loading: the repeated keys are read in its
    // order, and the counts look the file's rows up by their key.
    const QString index = u"mvpda_import_stage_key"_s;
    const QString keys = spec_.key.join(u", "_s);
    // SQLite places the index in its temp schema by naming it there, on the bare stage name;
    // PostgreSQL indexes the dialect's stage name.
    return transaction.exec(
        dialect_.isPostgres() ? u"create index %1 on %2 (%3)"_s.arg(index, stage_, keys)
                              : u"create index temp.%1 on %2 (%3)"_s.arg(index, StageTable, keys));
}

std::optional<qint64> Importer::number(const QString& sql) {
    // No value when the query fails or returns no row; otherwise the first column of the first
    // row.
    const std::optional<QList<QSqlRecord>> records = db_.SelectRecords(sql);
    if (!records || records->isEmpty())
        return std::nullopt;
    return records->first().value(0).toLongLong();
}

// A key of shop and item with "t" and "s" gives "t.shop = s.shop and t.item = s.item".
QString Importer::keyMatch(const QString& a, const QString& b) const {
    QStringList parts;
    for (const QString& column : spec_.key)
        parts << u"%1.%3 = %2.%3"_s.arg(a, b, column);
    return parts.join(u" and "_s);
}

// Every line whose key an earlier line has already, named with that line; read row by row, as
// a damaged file may hold many.
bool Importer::findDuplicateKeys() {
    if (spec_.key.isEmpty() || direct_)
        return true; // the table's own key let no key in twice
    const QString keys = spec_.key.join(u", "_s);

    // For each key, first_line is the smallest line that holds it; rows with a later line are the
    // repeats, read in line order through the shared QySelect query, which finish() releases.
    QSqlQuery& later = db_.QySelect;
    if (!db_.OpenQuery(later, u"select %2, first_line, %1 from (select %2, %1, min(%2) over "
                              u"(partition by %1) as first_line from %3) d where %2 > first_line "
                              u"order by %2"_s.arg(keys, LineColumn, stage_)))
        return false;
    QList<ImportColumn> keyColumns;
    qsizetype keyField = -1; // the first key column's, where an error points
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        if (spec_.key.contains(columns_[i].name)) {
            keyColumns << columns_[i];
            if (keyField < 0)
                keyField = fieldOf_[i];
        }
    }
    // Columns 0 and 1 are the line and the first line; the key values follow from 2, in key order.
    while (later.next()) {
        QStringList key;
        for (qsizetype i = 0; i < spec_.key.size(); ++i)
            key << later.value(int(i) + 2).toString();
        addError(later.value(0).toLongLong(), keyField, describedAll(keyColumns), key.join(u' '),
                 u"%1번째 줄과 같은 키입니다"_s.arg(later.value(1).toLongLong()));
        // Each repeat is counted as a refused line, and its error makes importOnce stop before
        // counting.
        ++result_.refused;
    }
    // A query that stopped on an error gives false, even after some repeats were reported.
    const bool readAll = !later.lastError().isValid();
    later.finish();
    return readAll;
}

bool Importer::count() {
    if (direct_) {
        result_.added = result_.rows; // into an empty table
        return true;
    }
    if (spec_.key.isEmpty()) {
        // Without a key nothing is matched: every row of the file is added, and Replace removes
        // all rows the table held.
        const std::optional<qint64> held = number(sql::Count(spec_.name));
        if (!held)
            return false;
        result_.added = result_.rows;
        result_.removed = request_.mode == ImportMode::Replace ? *held : 0;
        return true;
    }
    // Here t is the table and s is the stage.
    const QString match = keyMatch(u"t"_s, u"s"_s);
    // The staged rows whose key the table already has.
    const std::optional<qint64> matched =
        number(u"select count(*) from %1 s where exists (select 1 from %2 t where %3)"_s.arg(
            stage_, spec_.name, match));
    QStringList differs;
    // Only the non-key columns the file fills can differ; "is distinct from" treats two nulls as
    // equal. With no such column, no row can change.
    for (const QString& column : used_)
        if (!spec_.key.contains(column))
            differs << u"t.%1 is distinct from s.%1"_s.arg(column);
    const std::optional<qint64> changed =
        differs.isEmpty()
            ? std::optional<qint64>(0)
            : number(u"select count(*) from %1 s where exists (select 1 from %2 t where %3 and "
                     u"(%4))"_s.arg(stage_, spec_.name, match, differs.join(u" or "_s)));
    if (!matched || !changed)
        return false;
    // For example, 10 rows with 7 keys already held, 2 of them differing, give 3 added, 2 changed
    // and 5 unchanged.
    result_.added = result_.rows - *matched;
    result_.changed = *changed;
    result_.unchanged = *matched - *changed;
    if (request_.mode == ImportMode::Replace) {
        // Replace also counts the table's rows whose key the file lacks.
        const std::optional<qint64> removed = number(
            u"select count(*) from %1 t where not exists (select 1 from %2 s where %3)"_s.arg(
                spec_.name, stage_, match));
        if (!removed)
            return false;
        result_.removed = *removed;
    }
    return true;
}

bool Importer::store(Transaction& transaction) {
    if (direct_)
        return true; // stored already
    const QString columns = used_.join(u", "_s);
    const QString select = u"select %1 from %2"_s.arg(columns, stage_);
    // Replace empties the table and inserts the staged rows in file order; only the used columns
    // are given values.
    if (request_.mode == ImportMode::Replace)
        return transaction.exec(u"delete from "_s + spec_.name) &&
               transaction.exec(u"insert into %1 (%2) %3 order by %4"_s.arg(spec_.name, columns,
                                                                            select, LineColumn));
    // Merge writes the staged rows by their key through sql::UpsertSelect.
    return transaction.exec(sql::UpsertSelect(spec_.name, used_, spec_.key, select, u"true"_s,
                                              spec_.key.join(u", "_s)));
}

enum class FileKind { Csv, Workbook };

// What the file's first bytes say it is, whatever its name; no value, and why in `failure`, for
// a file that cannot be imported as it is or with the options given.
std::optional<FileKind> fileKind(QFile& file, const ImportRequest& request, QString& failure) {
    // peek() leaves the read position at the start, so the CSV reader still sees the first bytes.
    const QByteArray start = file.peek(8);
    // The ZIP signatures of a local file header and of an empty archive.
    const bool zip = start.startsWith("PK\x03\x04") || start.startsWith("PK\x05\x06");
    const bool named = request.file.endsWith(u".xlsx"_s, Qt::CaseInsensitive) ||
                       request.file.endsWith(u".xlsm"_s, Qt::CaseInsensitive);
    // The first check that fires decides: the older workbook's signature wins over the name, and
    // mismatched options come last.
    if (start == "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"_ba)
        failure = u"%1 is an .xls workbook of an older Excel, or a workbook with a password; "
                  u"save it as .xlsx without a password, or as CSV"_s.arg(request.file);
    else if (named && !zip)
        failure = u"%1 is named as an .xlsx workbook but is not one"_s.arg(request.file);
    else if (zip && request.encoding)
        failure = u"%1 is an .xlsx workbook; --encoding is for CSV files"_s.arg(request.file);
    else if (!zip && !request.sheet.isEmpty())
        failure = u"%1 is a CSV file; --sheet is for .xlsx workbooks"_s.arg(request.file);
    else
        return zip ? FileKind::Workbook : FileKind::Csv;
    return std::nullopt;
}

// One reading of the file into the table, straight (`direct`) or through the stage; `staged`
// tells that the direct way met a key twice and the file must be read again through the stage.
ImportResult importOnce(Database& db, const ImportRequest& request, const TableSpec& spec,
                        bool direct, const ImportProgress& progress, bool& staged) {
    ImportResult result;
    QFile file(request.file);
    if (!file.open(QIODevice::ReadOnly)) {
        result.failure = u"cannot open %1: %2"_s.arg(request.file, file.errorString());
        return result;
    }
    const std::optional<FileKind> kind = fileKind(file, request, result.failure);
    if (!kind)
        return result;
    std::unique_ptr<RecordSource> source;
    const CsvReader* csv = nullptr;
    if (*kind == FileKind::Workbook) {
        // The workbook reader opens the file by its path, so this handle is closed first.
        file.close();
        auto workbook = std::make_unique<XlsxReader>(request.file, request.sheet);
        if (!workbook->isOpen()) {
            result.failure = u"%1: %2"_s.arg(request.file, workbook->error());
            return result;
        }
        result.sheet = workbook->sheet();
        source = std::move(workbook);
    } else {
        if (request.encoding) {
            result.encoding = *request.encoding;
        } else {
            const std::optional<TextEncoding> detected = DetectEncoding(file);
            // Detection reads from the file; seeking back to 0 lets the CSV reader start at the
            // first byte.
            if (!detected || !file.seek(0)) {
                result.failure = u"cannot read %1: %2"_s.arg(request.file, file.errorString());
                return result;
            }
            result.encoding = *detected;
        }
        auto reader = std::make_unique<CsvReader>(file, result.encoding);
        csv = reader.get();
        source = std::move(reader);
    }

    Importer importer(db, request, spec, result, direct);
    if (!importer.readHeadings(*source))
        return result;
    // The delimiter is taken only after the heading row has been read.
    if (csv)
        result.delimiter = csv->delimiter();
    Transaction transaction(db);
    // Reports the database's error, if any, with its location; returning here leaves the
    // transaction uncommitted.
    const auto failed = [&](const QString& what) {
        const QString reason = db.openError();
        result.failure = u"%1 on %2%3; nothing was stored"_s.arg(
            what, db.location().describe(), reason.isEmpty() ? QString() : u": "_s + reason);
        return result;
    };
    if (!transaction.isOpen())
        return failed(u"cannot begin a transaction"_s);
    if (!importer.prepare(transaction) || !importer.readRows(*source, transaction, progress))
        return failed(u"the rows could not be staged"_s);
    // Checked before the failure: the direct way stopped early, and the second reading replaces
    // this result.
    if (importer.needsStage()) {
        staged = true;
        return result; // rolled back
    }
    if (!result.failure.isEmpty())
        return result;
    // Repeated keys are looked for only when every value was accepted, since otherwise nothing is
    // stored anyway.
    if (result.errorCount == 0 && !importer.findDuplicateKeys())
        return failed(u"the keys could not be compared"_s);
    if (result.errorCount > 0)
        return result;
    if (!importer.count())
        return failed(u"the rows could not be counted"_s);
    // A dry run returns its counts before anything is written.
    if (request.dryRun)
        return result;
    // The stage table is dropped inside the transaction, before the commit; the direct way has
    // none.
    if (!importer.store(transaction) ||
        (!direct &&
         !transaction.exec(u"drop table "_s + sql::Dialect::Of(db).temporary(StageTable))))
        return failed(u"the rows could not be stored"_s);
    if (!transaction.commit())
        return failed(u"the import could not be committed"_s);
    result.stored = true;
    // This runs only after a commit, for the one table changed.
    RefreshPlannerStatistics(db, {spec.name});
    return result;
}

bool isEmpty(Database& db, const QString& table) {
    const std::optional<QList<QSqlRecord>> rows =
        db.SelectRecords(u"select 1 from %1 limit 1"_s.arg(table));
    // A failed query gives false, so the staged way is used.
    return rows && rows->isEmpty();
}

} // namespace

ImportResult ImportMaster(Database& db, const ImportRequest& request,
                          const ImportProgress& progress) {
    ImportResult result;
    const std::optional<TableSpec> spec = ImportableTable(request.table);
    if (!spec) {
        QStringList names;
        for (const TableSpec& table : ImportableTables())
            names << table.name;
        result.failure = u"\"%1\" is not a master the terminals download; one of: %2"_s.arg(
            shown(request.table), names.join(u", "_s));
        return result;
    }
    // Merge needs a key to match rows by; Replace does not.
    if (request.mode == ImportMode::Merge && spec->key.isEmpty()) {
        result.failure =
            u"%1 has no key to merge by; import it with --mode replace"_s.arg(spec->name);
        return result;
    }
    // An empty table on SQLite takes the rows straight through its C API: its key refuses a key
    // twice, and only then is the file read again through the stage.
    const bool direct = db.engine() == Engine::Sqlite && isEmpty(db, spec->name);
    bool staged = false;
    result = importOnce(db, request, *spec, direct, progress, staged);
    if (staged)
        result = importOnce(db, request, *spec, false, progress, staged);
    return result;
}

} // namespace mvpda::server
