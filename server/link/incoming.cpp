/*
 * Turns one piece cut from a terminal's stream into a frame. It keeps only what follows the
 * piece's last STX and parses that with UTF-8 decoding. It notes the first field that is not valid
 * UTF-8 and describes for the log any dropped bytes or a piece with no frame. Printable renders
 * raw bytes for those log lines.
 */
#include "incoming.h"

#include "link/base/cp949.h"

#include <QStringDecoder>

namespace mvpda::server {

namespace {

// Decodes the whole input and keeps only whether the decoder met an invalid sequence.
bool isUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    [[maybe_unused]] const QString text = decoder(bytes);
    return !decoder.hasError();
}

int firstInvalidField(const QByteArray& frame) {
    const qsizetype soh = frame.indexOf(SOH);
    const qsizetype etx = frame.indexOf(ETX);
    // No SOH, or an ETX missing or ahead of the SOH, gives 0.
    if (soh < 0 || etx < soh)
        return 0;
    // The data runs between SOH and ETX, split at EOT, so "A<EOT>\xff" reports field 2.
    const QList<QByteArray> fields = frame.mid(soh + 1, etx - soh - 1).split(EOT);
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (!isUtf8(fields.at(i)))
            return int(i + 1);
    return 0;
}

} // namespace

IncomingPiece ReadPiece(const QByteArray& piece) {
    // STX never occurs inside a frame: whatever comes before the last one is garbage or a frame
    // that lost its ETX, and the frame that follows is still good.
    const qsizetype start = piece.lastIndexOf(STX);
    const QByteArray frame = piece.mid(qMax<qsizetype>(start, 0));
    IncomingPiece result;
    result.frame = ParseFrame(frame, &FromUtf8);
    // The per-field search runs only when the whole frame fails to decode, so a good frame costs
    // one extra decode.
    if (result.frame && !isUtf8(frame))
        result.invalidTextField = firstInvalidField(frame);
    // With no STX, start is -1 and the whole piece was parsed, so it is not reported as bytes
    // before STX.
    if (!result.frame)
        result.problem = QStringLiteral("no frame in \"%1\"").arg(Printable(piece));
    else if (start > 0)
        result.problem = QStringLiteral("%1 bytes before STX ignored: \"%2\"")
                             .arg(start)
                             .arg(Printable(piece.left(start)));
    return result;
}

QString Printable(const QByteArray& bytes, qsizetype limit) {
    QString text;
    for (const char c : bytes.left(limit)) {
        switch (c) {
        case SOH:
            text += QStringLiteral("<SOH>");
            break;
        case STX:
            text += QStringLiteral("<STX>");
            break;
        case ETX:
            text += QStringLiteral("<ETX>");
            break;
        case EOT:
            text += QStringLiteral("<EOT>");
            break;
        default:
            // Printable ASCII stays as it is; other bytes become two hex digits, so 0x1b shows as
            // \x1b.
            if (c >= 0x20 && c < 0x7f)
                text += QLatin1Char(c);
            else
                text += QStringLiteral("\\x%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
        }
    }
    if (bytes.size() > limit)
        text += QStringLiteral("...");
    return text;
}

} // namespace mvpda::server
