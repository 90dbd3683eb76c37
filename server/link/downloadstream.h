#pragma once

#include "link/base/catalogue.h"

#include <QByteArray>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// Writes one master as its start frame, row frames and end frame, a page of rows at a time, so
// that a master of any length is never held in memory whole. The rows are those stored when the
// stream was opened; the start frame's count matches them.
class DownloadStream {
public:
    DownloadStream(Database& db, const catalogue::Download& master);

    // Appends frames to `out` until it holds at least `budget` bytes or the end frame is in it.
    // False once the end frame has been written, or when the table could not be read.
    bool fill(QByteArray& out, qsizetype budget);
    // The table could not be read to its end: the master must not be ended as if it were whole.
    bool failed() const { return step_ == Step::Failed; }

    const catalogue::Download& master() const { return master_; }
    qint64 rowsWritten() const { return rowsWritten_; }

private:
    QString pageStatement() const;
    void writePage(QByteArray& out);
    void writeSqlitePage(QByteArray& out);
    void writeQueriedPage(QByteArray& out);
    void endPage(QByteArray& out, const QString& frames, int rows, bool failed);

    enum class Step { Start, Rows, End, Done, Failed };

    Database& db_;
    const catalogue::Download& master_;
    Step step_ = Step::Start;
    qint64 rowCount_ = 0;
    qint64 lastRowid_ = 0; // rows up to here are written
    qint64 maxRowid_ = 0;  // rows beyond were stored after the stream was opened
    qint64 rowsWritten_ = 0;
};

} // namespace mvpda::server
