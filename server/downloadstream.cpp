/*
 * Streams a master table to the PC as frames, a budget at a time. The constructor records the row
 * count and the highest rowid; each fill call then advances through a start frame, pages of rows
 * read by rowid, and an end frame. Rows are read after the last rowid sent and up to the highest
 * rowid seen at construction, so rows added later are not streamed.
 */
#include "downloadstream.h"

#include "core/database.h"
#include "fieldtext.h"
#include "pcframes.h"

#include <QSqlError>

namespace mvpda::server {

namespace {

constexpr int PageRows = 500;

} // namespace

DownloadStream::DownloadStream(Database& db, const catalogue::Download& master)
    : db_(db), master_(master) {
    // On an empty table coalesce gives 0, so the first page is empty and the stream goes straight
    // to its end frame.
    if (db_.OpenQuery(db_.QySelect, QStringLiteral("select count(*), coalesce(max(rowid), 0) "
                                                   "from %1")
                                        .arg(master_.table)) &&
        db_.QySelect.next()) {
        rowCount_ = db_.QySelect.value(0).toLongLong();
        maxRowid_ = db_.QySelect.value(1).toLongLong();
    } else {
        step_ = Step::Failed;
    }
    db_.QySelect.finish();
}

bool DownloadStream::fill(QByteArray& out, qsizetype budget) {
    // The budget is checked only between steps, so one call may overshoot it by up to a whole page
    // of frames.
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

void DownloadStream::writePage(QByteArray& out) {
    const QString statement =
        QStringLiteral("select rowid, %1 from %2 where rowid > cast(? as integer) and "
                       "rowid <= cast(? as integer) order by rowid limit %3")
            .arg(master_.fields.join(QStringLiteral(", ")), master_.table)
            .arg(PageRows);
    int rows = 0;
    if (!db_.OpenQuery(db_.QySelect, statement, {lastRowid_, maxRowid_})) {
        step_ = Step::Failed;
        return;
    }
    while (db_.QySelect.next()) {
        lastRowid_ = db_.QySelect.value(0).toLongLong();
        out += PcRowFrame(master_.row, RowFields(db_.QySelect, 1, int(master_.fields.size())));
        ++rows;
    }
    // A read that stops with an error is not a short last page.
    const bool readFailed = db_.QySelect.lastError().isValid();
    db_.QySelect.finish();
    rowsWritten_ += rows;
    if (readFailed)
        step_ = Step::Failed;
    else if (rows < PageRows)
        step_ = Step::End;
}

} // namespace mvpda::server
