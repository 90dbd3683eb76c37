/*
 * Reads an upload kind's rows from the database as text and sends them to the PC through PcLink as
 * a start frame with the row count, one frame per row, and an end frame, then clears the table's
 * unsent marker. Upload probes first, reads every row before anything goes out, and waits for the
 * acknowledgement when the kind expects one.
 */
#include "upload.h"

#include "core/database.h"
#include "core/wait.h"
#include "link/base/catalogue.h"
#include "link/base/frame.h"
#include "link/base/statements.h"
#include "pclink.h"

namespace mvpda {

namespace {

using namespace Qt::StringLiterals;
using Status = UploadResult::Status;

// The 100 ms pause after the count frame happens even when the frame could not be handed over.
bool sendStart(PcLink& link, const catalogue::Upload& kind, qint64 count) {
    const bool sent = link.SendFrame(kind.start, QString::number(count));
    Delay(100);
    return sent;
}

} // namespace

std::optional<QList<QStringList>> ReadUploadRows(Database& db, const catalogue::Upload& kind,
                                                 const QString& terminalNo,
                                                 bool withTrailingFields) {
    const QStringList fields = withTrailingFields ? kind.fields + kind.trailingFields : kind.fields;
    const auto records = db.SelectRecords(sql::Select(fields, kind.table));
    if (!records)
        return std::nullopt;
    QList<QStringList> rows;
    rows.reserve(records->size());
    for (const QSqlRecord& record : *records) {
        QStringList row;
        if (kind.terminalFirst)
            row << terminalNo;
        for (int i = 0; i < record.count(); ++i)
            row << record.value(i).toString();
        rows << row;
    }
    return rows;
}

bool SendUploadRows(PcLink& link, const catalogue::Upload& kind, const QList<QStringList>& rows,
                    const QString& endData) {
    bool sent = true;
    for (const QStringList& row : rows)
        sent = link.SendFrame(kind.row, RowData(row)) && sent;
    Delay(100);
    // An empty endData makes the end frame carry the kind's end code as its data.
    sent = link.SendFrame(kind.end, endData.isEmpty() ? kind.end : endData) && sent;
    if (sent)
        link.MarkSent(kind);
    return sent;
}

UploadResult Upload(Database& db, PcLink& link, const catalogue::Upload& kind,
                    const QString& terminalNo, const QString& endData) {
    if (!link.CheckServer())
        return {Status::NotConnected};
    const std::optional<QList<QStringList>> rows = ReadUploadRows(db, kind, terminalNo);
    if (!rows)
        return {Status::ReadFailed};
    const qint64 count = rows->size();
    if (count == 0)
        return {Status::NothingToSend};
    // A failed count frame short-circuits, so no row or end frame is sent.
    const bool sent = sendStart(link, kind, count) && SendUploadRows(link, kind, *rows, endData);
    if (!kind.ackAwaited)
        return {sent ? Status::Sent : Status::SendFailed, count};
    // A failed send skips the acknowledgement wait, so its timeout never triggers a reconnect.
    if (!sent)
        return {Status::NotAcknowledged, count};
    link.StartAckTimer(kind.acks());
    return {link.WaitForAck() ? Status::Acknowledged : Status::NotAcknowledged, count};
}

void SendNewItems(Database& db, PcLink& link) {
    const catalogue::Upload& kind = catalogue::UploadOf(u"mm_new_items"_s);
    // The new items carry no terminal number; an empty one is passed.
    const std::optional<QList<QStringList>> rows = ReadUploadRows(db, kind, {});
    if (!rows || rows->isEmpty())
        return;
    sendStart(link, kind, rows->size());
    SendUploadRows(link, kind, *rows);
}

} // namespace mvpda
