/*
 * Collects the frames of one connection's uploads and stores each upload whole. A count frame
 * opens an upload and a fresh temporary stage table. Row frames are counted against the row limit
 * and gathered in batch_, which flush() writes into the stage 500 rows at a time, with upserts of
 * up to 50 rows each. The end frame flushes the rest, stores the stage through StoreStagedUpload
 * and drops it. stagedOn_ records which opening of the database connection made the stage, so rows
 * lost with a reopened connection are never acknowledged.
 */
#include "uploadsession.h"

#include "core/database.h"
#include "link/base/frame.h"
#include "server/base/pcframes.h"
#include "server/data/fieldtext.h"
#include "server/data/statements.h"
#include "uploadstore.h"

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// Rows kept in memory before they go to the temporary table.
constexpr qsizetype BatchRows = 500;
// Rows written by one statement.
constexpr qsizetype RowsPerStatement = 50;
// A terminal number is a few digits; what a hostile terminal sends instead is kept short.
constexpr qsizetype TerminalNumberLength = 32;

// Picks the singular only for exactly one: 1 gives "1 row", while 0 and 2 give "0 rows" and "2
// rows".
QString rowsText(qint64 rows) {
    return rows == 1 ? u"1 row"_s : u"%1 rows"_s.arg(rows);
}

// Surrounding spaces are ignored, so " 12 " gives 12; empty, non-numeric or negative text such as
// "-3" gives no count.
std::optional<qint64> rowCount(const QString& data) {
    bool ok = false;
    const qint64 count = data.trimmed().toLongLong(&ok);
    if (!ok || count < 0)
        return std::nullopt;
    return count;
}

} // namespace

UploadSession::UploadSession(Database& db, ServerLog log, QString peer, QString terminal,
                             QString store, qint64 rowLimit)
    : db_(db), log_(std::move(log)), peer_(std::move(peer)), terminal_(std::move(terminal)),
      store_(std::move(store)), rowLimit_(rowLimit) {}

UploadSession::Reply UploadSession::take(const UploadFrame& frame, const QString& data,
                                         int invalidTextField) {
    const catalogue::Upload& kind = *frame.kind;
    switch (frame.part) {
    case UploadPart::Start: {
        // Any upload still running, of this kind or another, is stored first, so a count frame
        // arriving mid-upload ends that upload with the rows it got.
        storeUnfinished(u"the count frame of "_s + kind.name);
        const std::optional<qint64> announced = rowCount(data);
        if (!announced)
            log_(u"%1 %2 count frame without a row count: \"%3\""_s.arg(peer_, kind.name, data));
        // An unreadable count still opens the upload; announced stays empty and the final log line
        // makes no comparison.
        open(kind, announced);
        return {};
    }
    case UploadPart::Row: {
        // A row with no upload of its kind running opens one, storing any other kind's upload
        // first.
        Upload& upload = running(kind, u"rows"_s);
        // Once refused, later rows are dropped unread until the end frame, which logs the refusal
        // and sends no acknowledgement.
        if (!upload.refused.isEmpty())
            return {};
        // UploadStageColumns starts with the terminal key column, so mid(1) leaves the row fields.
        // For example, invalidTextField 2 names the second row field. The row number is rows + 1
        // because this row is not counted yet.
        if (invalidTextField > 0) {
            const QStringList fields = UploadStageColumns(kind).mid(1);
            upload.refused = u"field %1 of row %2 is not UTF-8"_s
                                 .arg(fields.value(invalidTextField - 1, u"beyond the last"_s))
                                 .arg(upload.rows + 1);
            // Rows already flushed into the stage are discarded later, when store() sees the
            // refusal and drops the stage.
            batch_.clear();
            return {};
        }
        // The row is counted before the check. With rowLimit_ 1000, the 1001st row discards the
        // upload, its batch and its stage, and the problem closes the connection.
        if (++upload.rows > rowLimit_) {
            upload_.reset();
            batch_.clear();
            dropStage();
            return {
                {},
                u"sent more than %1 rows in one %2 upload; closed"_s.arg(rowLimit_).arg(kind.name)};
        }
        batch_ << rowValues(kind, data);
        if (batch_.size() >= BatchRows)
            flush();
        return {};
    }
    case UploadPart::End: {
        // A copy, because upload_ is reset before store(); after this, no upload is running
        // whether storing succeeds or not.
        const Upload upload = running(kind, u"end frame"_s);
        upload_.reset();
        // A refused or failed store sends nothing back.
        if (!store(upload, {}))
            return {};
        // An empty ack from ackFor means this kind sends no acknowledgement, even when the rows
        // were stored.
        const QString ack = kind.ackFor(data);
        if (ack.isEmpty())
            return {};
        return {PcFrame(ack, ack), {}};
    }
    }
    // Reached only for a part value outside the three cases.
    return {};
}

void UploadSession::close() {
    storeUnfinished(u"the end of the connection"_s);
}

// Every piece of per-upload state is reset here, and any stage left behind is dropped before the
// new one is created. A failed create sets stageFailed_, so every later flush and the final store
// fail.
void UploadSession::open(const catalogue::Upload& kind, std::optional<qint64> announced) {
    upload_ = Upload{&kind, announced, 0, {}};
    batch_.clear();
    stageFailed_ = false;
    dropStage();
    stageFailed_ = !db_.ExecSql(
        db_.QyInsert, sql::CreateTemporaryTable(UploadStageTable(kind), sql::Dialect::Of(db_)));
    stagedOn_ = db_.openings();
}

UploadSession::Upload& UploadSession::running(const catalogue::Upload& kind,
                                              const QString& missingStart) {
    // Only the same kind continues the running upload; a row of another kind ends it.
    if (upload_ && upload_->kind == &kind)
        return *upload_;
    storeUnfinished(kind.name + u' ' + missingStart);
    log_(u"%1 %2 %3 without a count frame"_s.arg(peer_, kind.name, missingStart));
    open(kind, std::nullopt);
    return *upload_;
}

void UploadSession::storeUnfinished(const QString& reason) {
    if (!upload_)
        return;
    // upload_ is cleared before storing, so nothing is left running whatever store() returns.
    const Upload upload = *upload_;
    upload_.reset();
    store(upload, u" without an end frame, cut short by "_s + reason);
}

// The rows of a batch, each key once: a row sent again replaces the earlier one, as it replaces
// a row in the stage table.
QList<QVariantList> UploadSession::lastOfEachKey(const TableSpec& stage) const {
    // Key columns are found by name in the stage's column list, which is the order rowValues()
    // builds each row in.
    QList<qsizetype> keyColumns;
    for (const QString& column : stage.key)
        keyColumns << stage.columns.indexOf(column);
    QHash<QStringList, qsizetype> lastRow;
    for (qsizetype i = 0; i < batch_.size(); ++i) {
        QStringList key;
        for (const qsizetype column : std::as_const(keyColumns))
            key << batch_.at(i).value(column).toString();
        // A later row with the same key overwrites the index. For example, rows keyed A, B, A
        // leave A→2 and B→1.
        lastRow.insert(key, i);
    }
    // Kept rows stay in batch order: from A, B, A the result is B, A.
    QList<bool> kept(batch_.size(), false);
    for (const qsizetype row : std::as_const(lastRow))
        kept[row] = true;
    QList<QVariantList> rows;
    for (qsizetype i = 0; i < batch_.size(); ++i)
        if (kept.at(i))
            rows << batch_.at(i);
    return rows;
}

bool UploadSession::flush() {
    // Nothing to write gives true unless the stage already failed; stageFailed_ stays set until
    // the next open().
    if (batch_.isEmpty() || stageFailed_)
        return !stageFailed_;
    const sql::Dialect dialect = sql::Dialect::Of(db_);
    const TableSpec stage = UploadStageTable(*upload_->kind);
    const QString table = dialect.temporary(stage.name);
    const QList<QVariantList> rows = lastOfEachKey(stage);
    // The batch is cleared before writing, so rows that fail are not retried by the next flush.
    batch_.clear();
    // Several rows a statement: a database server is asked once for them.
    Transaction batch(db_);
    // A connection opened again holds no stage: the rows before these are gone with it.
    if (db_.openings() != stagedOn_) {
        stageFailed_ = true;
        return false;
    }
    // For example, 120 distinct rows go as statements of 50, 50 and 20. The loop stops at the
    // first failure.
    for (qsizetype first = 0; first < rows.size() && !stageFailed_; first += RowsPerStatement) {
        const qsizetype count = std::min(RowsPerStatement, rows.size() - first);
        QVariantList values;
        for (qsizetype i = first; i < first + count; ++i)
            values += rows.at(i);
        if (!batch.exec(sql::UpsertValues(table, stage.columns, stage.key, dialect, count), values))
            stageFailed_ = true;
    }
    // A failed commit also fails the stage, so store() will not store a partial upload.
    if (!batch.commit())
        stageFailed_ = true;
    return !stageFailed_;
}

void UploadSession::dropStage() {
    db_.ExecSql(db_.QyInsert,
                u"drop table if exists "_s + sql::Dialect::Of(db_).temporary(u"stage_upload"_s));
}

// Order matters: the batch is flushed before the connection check, so a reconnect made during that
// flush is caught too. The stage is dropped on every path.
bool UploadSession::store(const Upload& upload, const QString& note) {
    const QString kind = upload.kind->name;
    if (!upload.refused.isEmpty()) {
        dropStage();
        log_(u"%1 %2 not stored: %3; not acknowledged"_s.arg(peer_, kind, upload.refused));
        return false;
    }
    const bool flushed = flush();
    // The stage is the connection's own: one the database server dropped took its rows along.
    if (db_.openings() != stagedOn_) {
        dropStage();
        log_(u"%1 could not store %2 (%3)%4: the database connection was lost meanwhile; not "
             u"acknowledged"_s.arg(peer_, kind, rowsText(upload.rows), note));
        return false;
    }
    const bool stored =
        flushed &&
        StoreStagedUpload(db_, *upload.kind, QDateTime::currentDateTime(), terminal_, store_);
    dropStage();
    if (!stored) {
        log_(u"%1 could not store %2 (%3)%4; not acknowledged"_s.arg(peer_, kind,
                                                                     rowsText(upload.rows), note));
        return false;
    }
    QString line = u"%1 stored %2: %3"_s.arg(peer_, kind, rowsText(upload.rows));
    // For example, announced 10 with 8 rows received adds "(the count frame announced 10)".
    if (upload.announced && *upload.announced != upload.rows)
        line += u" (the count frame announced %1)"_s.arg(*upload.announced);
    log_(line + note);
    return true;
}

// The terminal first, then the row's fields: every field of a terminal row is followed by EOT,
// the last one included; missing fields are stored empty, but for trailing fields, which stay
// NULL in the stage so that the stored ones are kept.
QVariantList UploadSession::rowValues(const catalogue::Upload& kind, const QString& data) {
    // A trailing EOT leaves an empty last piece, which is removed: "A␄B␄" gives A and B. Empty
    // data stays a single empty field.
    QStringList fields = data.split(QLatin1Char(EOT));
    if (fields.size() > 1 && fields.last().isEmpty())
        fields.removeLast();
    const qsizetype expected = kind.rowFields().size();
    if (fields.size() > expected)
        log_(u"%1 %2 row with %3 fields; the last %4 are not stored"_s.arg(peer_, kind.name)
                 .arg(fields.size())
                 .arg(fields.size() - expected));
    // carried holds the count before padding; resize fills missing positions with null strings.
    const qsizetype carried = fields.size();
    fields.resize(expected);
    // Only kinds whose rows lead with a terminal number update it, and only when that field is not
    // empty.
    if (kind.terminalFirst && !fields.value(0).isEmpty())
        terminalNumber_ = fields.value(0).left(TerminalNumberLength);
    QVariantList values{kind.terminalFirst ? NotNull(fields.value(0)) : terminal_};
    // For example, 6 expected fields with 2 trailing give firstTrailing 4. A row carrying 5 fields
    // stages field 5 as NULL, so the stored value stays. A row carrying 3 fields stages field 3
    // through NotNull, so it is stored empty.
    const qsizetype firstTrailing = expected - kind.trailingFields.size();
    for (qsizetype i = 0; i < expected; ++i)
        values << (i >= carried && i >= firstTrailing ? QVariant(QString())
                                                      : NotNull(fields.at(i)));
    return values;
}

} // namespace mvpda::server
