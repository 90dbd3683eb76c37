#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mvpda {

class Database;
class PcLink;

namespace catalogue {
struct Upload;
}

// How one upload ended; `count` is the number of rows it sent.
struct UploadResult {
    enum class Status {
        NotConnected,  // the probe was not answered
        ReadFailed,    // a query failed; nothing was sent
        NothingToSend, // the table is empty
        Sent,          // every frame went out (kinds without acknowledgement)
        SendFailed,    // a frame could not be handed to the connection
        Acknowledged,
        NotAcknowledged,
    };
    Status status;
    qint64 count = 0;
};

// The kind's rows as text, in the order of its fields, the terminal number first when the kind
// wants it, and its trailing fields last when `withTrailingFields` (the kind's own screen sends
// them); no value when the query failed.
std::optional<QList<QStringList>> ReadUploadRows(Database& db, const catalogue::Upload& kind,
                                                 const QString& terminalNo,
                                                 bool withTrailingFields = false);
// One row frame per row, a 100 ms pause and the end frame, whose data is the kind's end code
// unless `endData` says otherwise. False when a frame could not be handed to the connection;
// otherwise the rows recorded on this terminal count as sent (PcLink::MarkSent).
bool SendUploadRows(PcLink& link, const catalogue::Upload& kind, const QList<QStringList>& rows,
                    const QString& endData = {});
// Probe, count frame, a 100 ms pause, the rows and the end frame; for the kinds the PC
// acknowledges, the wait for the acknowledgement. The rows are read before anything goes out,
// so a failing query sends nothing.
UploadResult Upload(Database& db, PcLink& link, const catalogue::Upload& kind,
                    const QString& terminalNo, const QString& endData = {});
// Sends the new items when there are any, without a probe; the PC's reply empties them.
void SendNewItems(Database& db, PcLink& link);

} // namespace mvpda
