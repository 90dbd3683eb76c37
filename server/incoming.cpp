#include "incoming.h"

#include "link/base/cp949.h"

namespace mvpda::server {

IncomingPiece ReadPiece(const QByteArray& piece) {
    // STX never occurs inside a frame: whatever comes before the last one is garbage or a frame
    // that lost its ETX, and the frame that follows is still good.
    const qsizetype start = piece.lastIndexOf(STX);
    IncomingPiece result;
    result.frame = ParseFrame(piece.mid(qMax<qsizetype>(start, 0)), &FromUtf8);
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
