#include "downloadstream.h"

#include "core/database.h"
#include "fieldtext.h"
#include "pcframes.h"

namespace mvpda::server {

namespace {

constexpr int PageRows = 500;

} // namespace

DownloadStream::DownloadStream(Database& db, const catalogue::Download& master)
    : db_(db), master_(master) {
    // A table that cannot be read goes out as an empty master.
    if (db_.OpenQuery(db_.QySelect, QStringLiteral("select count(*), coalesce(max(rowid), 0) "
                                                   "from %1")
                                        .arg(master_.table)) &&
        db_.QySelect.next()) {
        rowCount_ = db_.QySelect.value(0).toLongLong();
        maxRowid_ = db_.QySelect.value(1).toLongLong();
    }
    db_.QySelect.finish();
}

bool DownloadStream::fill(QByteArray& out, qsizetype budget) {
    while (step_ != Step::Done && out.size() < budget) {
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
            break;
        }
    }
    return step_ != Step::Done;
}

void DownloadStream::writePage(QByteArray& out) {
    const QString statement =
        QStringLiteral("select rowid, %1 from %2 where rowid > cast(? as integer) and "
                       "rowid <= cast(? as integer) order by rowid limit %3")
            .arg(master_.fields.join(QStringLiteral(", ")), master_.table)
            .arg(PageRows);
    int rows = 0;
    if (db_.OpenQuery(db_.QySelect, statement, {lastRowid_, maxRowid_})) {
        while (db_.QySelect.next()) {
            lastRowid_ = db_.QySelect.value(0).toLongLong();
            out += PcRowFrame(master_.row, RowFields(db_.QySelect, 1, int(master_.fields.size())));
            ++rows;
        }
        db_.QySelect.finish();
    }
    rowsWritten_ += rows;
    // A short page is the last one; a failed read ends the master with what was written.
    if (rows < PageRows)
        step_ = Step::End;
}

} // namespace mvpda::server
