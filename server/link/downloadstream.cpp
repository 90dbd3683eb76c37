#include "downloadstream.h"

#include "core/database.h"
#include "link/base/cp949.h"
#include "link/base/frame.h"
#include "server/base/pcframes.h"
#include "server/data/fieldtext.h"
#include "server/data/statements.h"

#include <QSqlError>

#include <sqlite3.h>

#include <memory>

namespace mvpda::server {

namespace {

constexpr int PageRows = 500;

} // namespace

DownloadStream::DownloadStream(Database& db, const catalogue::Download& master)
    : db_(db), master_(master) {
    if (db_.OpenQuery(db_.QySelect, QStringLiteral("select count(*), coalesce(max(%1), 0) from %2")
                                        .arg(sql::Dialect::Of(db_).rowOrder(), master_.table)) &&
        db_.QySelect.next()) {
        rowCount_ = db_.QySelect.value(0).toLongLong();
        maxRowid_ = db_.QySelect.value(1).toLongLong();
    } else {
        step_ = Step::Failed;
    }
    db_.QySelect.finish();
}

bool DownloadStream::fill(QByteArray& out, qsizetype budget) {
    while (step_ != Step::Done && step_ != Step::Failed && out.size() < budget) {
        switch (step_) {
        case Step::Start:
            out += PcFrame(master_.start,
                           master_.counted ? QString::number(rowCount_) : master_.start);
            step_ = Step::Rows;
            break;
        case Step::Rows:
            writePage(out);
            break;
        case Step::End:
            out += PcFrame(master_.end, master_.end);
            step_ = Step::Done;
            break;
        case Step::Done:
        case Step::Failed:
            break;
        }
    }
    return step_ != Step::Done && step_ != Step::Failed;
}

namespace {

// A column of the current row as FieldText writes the value QtSql would give for it.
void appendField(QString& frames, sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        break;
    case SQLITE_INTEGER:
        frames += QString::number(sqlite3_column_int64(statement, column));
        break;
    case SQLITE_FLOAT:
        frames += NumberText(sqlite3_column_double(statement, column));
        break;
    default: // text, and a blob read as UTF-8 text
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        frames += QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
    }
}

} // namespace

QString DownloadStream::pageStatement() const {
    return QStringLiteral("select %1, %2 from %3 where %1 > ? and %1 <= ? order by %1 limit %4")
        .arg(sql::Dialect::Of(db_).rowOrder(), master_.fields.join(QStringLiteral(", ")),
             master_.table)
        .arg(PageRows);
}

namespace {

// One row frame of the master: `appendValue(frames, i)` writes the value of field i (from 1).
template <typename AppendValue>
void appendRowFrame(QString& frames, const catalogue::Download& master, AppendValue appendValue) {
    frames += QLatin1Char(STX) + master.row + QLatin1Char(SOH);
    for (int i = 1; i <= int(master.fields.size()); ++i) {
        appendValue(frames, i);
        frames += QLatin1Char(EOT);
    }
    frames += QLatin1Char(ETX);
}

} // namespace

// A read that stops with an error is not a short last page.
void DownloadStream::endPage(QByteArray& out, const QString& frames, int rows, bool failed) {
    out += ToCp949(frames);
    rowsWritten_ += rows;
    if (failed)
        step_ = Step::Failed;
    else if (rows < PageRows)
        step_ = Step::End;
}

void DownloadStream::writePage(QByteArray& out) {
    if (db_.engine() == Engine::Sqlite)
        writeSqlitePage(out);
    else
        writeQueriedPage(out);
}

// Through the driver, for a database that is no SQLite file.
void DownloadStream::writeQueriedPage(QByteArray& out) {
    if (!db_.OpenQuery(db_.QySelect, pageStatement(), {lastRowid_, maxRowid_})) {
        step_ = Step::Failed;
        return;
    }
    QString frames;
    int rows = 0;
    while (db_.QySelect.next()) {
        lastRowid_ = db_.QySelect.value(0).toLongLong();
        appendRowFrame(frames, master_, [this](QString& to, int field) {
            to += FieldText(db_.QySelect.value(field));
        });
        ++rows;
    }
    const bool failed = db_.QySelect.lastError().isValid();
    db_.QySelect.finish();
    endPage(out, frames, rows, failed);
}

// The page is read through the SQLite connection itself and encoded in one piece: QtSql would
// wrap and copy every value, and the code page converter costs most per call.
void DownloadStream::writeSqlitePage(QByteArray& out) {
    const QString statement = pageStatement();
    sqlite3* connection = db_.Handle();
    sqlite3_stmt* raw = nullptr;
    if (!connection || sqlite3_prepare_v2(connection, statement.toUtf8().constData(), -1, &raw,
                                          nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        step_ = Step::Failed;
        return;
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> page(raw, &sqlite3_finalize);
    sqlite3_bind_int64(raw, 1, lastRowid_);
    sqlite3_bind_int64(raw, 2, maxRowid_);
    QString frames;
    int rows = 0;
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(raw)) == SQLITE_ROW) {
        lastRowid_ = sqlite3_column_int64(raw, 0);
        appendRowFrame(frames, master_,
                       [raw](QString& to, int field) { appendField(to, raw, field); });
        ++rows;
    }
    endPage(out, frames, rows, stepped != SQLITE_DONE);
}

} // namespace mvpda::server
