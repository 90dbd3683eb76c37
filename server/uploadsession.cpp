/*
 * Runs one connection's uploads as a small state machine over upload_. A count frame opens an
 * upload, row frames append to it, and the end frame stores it and produces the acknowledgement
 * frame. A frame of another kind, a new count frame, or close() first stores whatever is still
 * open and logs a note about it, so that rows are not lost without a trace. Every store goes
 * through store(), which stamps the rows with the current time and logs the result.
 */
#include "uploadsession.h"

#include "fieldtext.h"
#include "link/base/frame.h"
#include "pcframes.h"
#include "uploadstore.h"

namespace mvpda::server {

namespace {

QString rowsText(qint64 rows) {
    return rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows);
}

std::optional<qint64> rowCount(const QString& data) {
    bool ok = false;
    // Surrounding whitespace is ignored; text that is not a number, and negative counts, give no
    // value.
    const qint64 count = data.trimmed().toLongLong(&ok);
    if (!ok || count < 0)
        return std::nullopt;
    return count;
}

} // namespace

UploadSession::UploadSession(Database& db, ServerLog log, QString peer)
    : db_(db), log_(std::move(log)), peer_(std::move(peer)) {}

std::optional<QByteArray> UploadSession::take(const UploadFrame& frame, const QString& data) {
    const catalogue::Upload& kind = *frame.kind;
    switch (frame.part) {
    case UploadPart::Start: {
        // An open upload, even one of the same kind, is stored before this count frame replaces
        // it.
        storeUnfinished(QStringLiteral("the count frame of ") + kind.name);
        const std::optional<qint64> announced = rowCount(data);
        if (!announced)
            log_(QStringLiteral("%1 %2 count frame without a row count: \"%3\"")
                     .arg(peer_, kind.name, data));
        // A count frame without a usable number still opens the upload, but with no announced
        // count to compare against.
        upload_ = Upload{&kind, announced, {}};
        return std::nullopt;
    }
    case UploadPart::Row:
        // A row of a different kind from the open upload stores that upload first and opens a new
        // one with no count.
        running(kind, QStringLiteral("rows")).rows << rowFields(kind, data);
        return std::nullopt;
    case UploadPart::End: {
        // Copied and cleared before storing, so that a failed store leaves nothing open and the
        // next frame starts fresh.
        const Upload upload = running(kind, QStringLiteral("end frame"));
        upload_.reset();
        // A failed store is only logged; no acknowledgement is sent, so the terminal is not told
        // the rows were taken.
        if (!store(upload, {}))
            return std::nullopt;
        const QString ack = kind.ackFor(data);
        if (ack.isEmpty())
            return std::nullopt;
        return PcFrame(ack, ack);
    }
    }
    return std::nullopt;
}

void UploadSession::close() {
    storeUnfinished(QStringLiteral("the end of the connection"));
}

UploadSession::Upload& UploadSession::running(const catalogue::Upload& kind,
                                              const QString& missingStart) {
    if (upload_ && upload_->kind == &kind)
        return *upload_;
    storeUnfinished(kind.name + u' ' + missingStart);
    log_(QStringLiteral("%1 %2 %3 without a count frame").arg(peer_, kind.name, missingStart));
    upload_ = Upload{&kind, std::nullopt, {}};
    return *upload_;
}

void UploadSession::storeUnfinished(const QString& reason) {
    if (!upload_)
        return;
    const Upload upload = *upload_;
    upload_.reset();
    store(upload, QStringLiteral(" without an end frame, cut short by ") + reason);
}

bool UploadSession::store(const Upload& upload, const QString& note) {
    const qsizetype stored = upload.rows.size();
    if (!StoreUpload(db_, *upload.kind, upload.rows, QDateTime::currentDateTime())) {
        log_(QStringLiteral("%1 could not store %2 (%3)%4; not acknowledged")
                 .arg(peer_, upload.kind->name, rowsText(stored), note));
        return false;
    }
    QString line =
        QStringLiteral("%1 stored %2: %3").arg(peer_, upload.kind->name, rowsText(stored));
    // A count frame that announced 10 followed by 8 rows is logged as "stored …: 8 rows (the count
    // frame announced 10)".
    if (upload.announced && *upload.announced != stored)
        line += QStringLiteral(" (the count frame announced %1)").arg(*upload.announced);
    log_(line + note);
    return true;
}

QStringList UploadSession::rowFields(const catalogue::Upload& kind, const QString& data) {
    const qsizetype expected = kind.rowFields().size();
    QStringList fields = data.split(QLatin1Char(EOT));
    // Every field of a terminal row is followed by EOT, the last one included.
    if (fields.size() > 1 && fields.last().isEmpty())
        fields.removeLast();
    if (fields.size() > expected)
        log_(QStringLiteral("%1 %2 row with %3 fields; the last %4 are not stored")
                 .arg(peer_, kind.name)
                 .arg(fields.size())
                 .arg(fields.size() - expected));
    // Cuts extra fields and pads missing ones, so every row has exactly the kind's number of row
    // fields.
    fields.resize(expected);
    for (QString& field : fields)
        field = NotNull(field);
    return fields;
}

} // namespace mvpda::server
