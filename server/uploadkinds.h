#pragma once

#include "tables.h"

#include <optional>

namespace mvpda::server {

// One kind of recorded work the terminal uploads: a count frame, row frames and an end frame.
struct UploadKind {
    QString name; // for the log
    QString start;
    QString row;
    QString end;
    QString table;
    QStringList fields; // of a row frame, in frame order; also the table's columns
    QStringList key;    // a re-sent row replaces the stored one with the same key
    QString ack;        // answered once the rows are stored; empty for none
    // The upload screen ends slip shipments with this data and expects it back as the answer.
    QString ackEchoingEndData;
};

enum class UploadPart { Start, Row, End };

struct UploadFrame {
    const UploadKind* kind;
    UploadPart part;
};

// Besides the uploaded columns every stored row keeps the moment it was received.
inline const QString ReceivedAtColumn = QStringLiteral("received_at");

const QList<UploadKind>& UploadKinds();
std::optional<UploadFrame> FindUploadFrame(const QString& code);
TableSpec UploadTable(const UploadKind& kind);
// The acknowledgement that an end frame with this data gets once its rows are stored.
std::optional<QString> AcknowledgementFor(const UploadKind& kind, const QString& endData);

} // namespace mvpda::server
