#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace mvpda {

// One kind of recorded work and the frames that carry it to the PC.
struct UploadKind {
    const char* table;
    const char* startCode;
    const char* rowCode;
    const char* columns;
    const char* endCode;
    const char* endData;
    QStringList acks;   // codes that acknowledge it; empty when the PC does not answer
    const char* noData; // logged when there is nothing to send; empty: nothing is logged
    const char* done;   // logged after a kind without acknowledgement went out
    const char* prefix; // of the result line of a kind with acknowledgement
    bool terminalFirst; // the terminal number leads every row
    int pauseAfterMs;   // after the log line
};

namespace uploads {
extern const UploadKind Purchases;
extern const UploadKind MeatPurchases;
extern const UploadKind NewItems;
extern const UploadKind StockCounts;
extern const UploadKind CarcassStock;
extern const UploadKind Shipments;
extern const UploadKind Promotions;
extern const UploadKind BarPrints;
} // namespace uploads

using UploadLog = std::function<void(const QString&)>;

// Sends every row of the kind (count frame, row frames, end frame) and, for the kinds the PC
// acknowledges, waits for the acknowledgement. Each outcome is one line through `log`.
void Upload(const UploadKind& kind, const UploadLog& log);

// The kind's rows as text, in the order of its columns; no value when the query failed.
std::optional<QList<QStringList>> ReadUploadRows(const UploadKind& kind);
// One row frame per row, a 100 ms pause and the end frame. False when a frame could not be
// handed to the connection.
bool SendUploadRows(const UploadKind& kind, const QList<QStringList>& rows);
// Sends the new items when there are any (no line is logged); the PC's reply empties them.
void SendNewItems();

} // namespace mvpda
