#include "frame.h"

#include "core/text.h"

namespace mvpda {

QByteArray BuildFrame(const QByteArray& code, const QByteArray& data) {
    QByteArray frame;
    frame.reserve(code.size() + data.size() + 3);
    frame += STX;
    frame += code;
    frame += SOH;
    frame += data;
    frame += ETX;
    return frame;
}

QString RowData(const QStringList& fields) {
    QString data;
    for (const QString& field : fields) {
        data += field;
        data += QLatin1Char(EOT);
    }
    return data;
}

QString FrameField(const QString& data, int n) {
    return GetField(data, QLatin1Char(EOT), n);
}

QStringList FrameFields(const QString& data, int count) {
    QList<QStringView> views;
    FrameFieldViews(data, count, views);
    QStringList fields;
    fields.reserve(count);
    for (const QStringView view : std::as_const(views))
        fields << view.toString();
    return fields;
}

// One pass over the characters: a row's many short fields make a search call per field cost more
// than the search itself. The views are written in place, as appending to the list costs more
// than finding the field.
void FrameFieldViews(QStringView data, int count, QList<QStringView>& fields) {
    fields.resize(qMax(count, 0));
    QStringView* const out = fields.data();
    int found = 0;
    const QChar* const end = data.end();
    const QChar* field = data.begin();
    for (const QChar* at = field; at != end && found < count; ++at) {
        if (*at == QLatin1Char(EOT)) {
            out[found++] = QStringView(field, at);
            field = at + 1;
        }
    }
    // What follows the last EOT, empty after a final one.
    if (found < count)
        out[found++] = QStringView(field, end);
    while (found < count)
        out[found++] = QStringView();
}

namespace {

// The bytes between the marks at `start` and `end` (either -1 when missing), not copied: they stay
// valid as long as the piece does.
QByteArray bytesBetween(const QByteArray& piece, qsizetype start, qsizetype end) {
    if (start < 0 || end < 0 || end < start + 1)
        return QByteArray();
    return QByteArray::fromRawData(piece.constData() + start + 1, end - start - 1);
}

} // namespace

std::optional<Frame> ParseFrame(const QByteArray& piece, QString (*decode)(const QByteArray&)) {
    // Each mark is looked for once: a row's search for its ETX runs over all of it.
    const qsizetype stx = piece.indexOf(STX);
    const qsizetype soh = piece.indexOf(SOH);
    const qsizetype etx = piece.indexOf(ETX);
    if (bytesBetween(piece, stx, etx).isEmpty())
        return std::nullopt;
    return Frame{decode(bytesBetween(piece, stx, soh)), decode(bytesBetween(piece, soh, etx))};
}

bool FrameCutter::append(const QByteArray& chunk) {
    buffer_.remove(0, start_);
    start_ = 0;
    buffer_ += chunk;
    bool kept = true;
    // A frame that runs past the limit before its ETX is dropped up to the start of the next
    // frame, which may have arrived in the same chunk.
    for (;;) {
        const qsizetype end = buffer_.indexOf(ETX);
        if ((end < 0 ? buffer_.size() : end) <= limit_)
            return kept;
        kept = false;
        const qsizetype next = buffer_.indexOf(STX, 1);
        if (next < 0) {
            buffer_.clear();
            return false;
        }
        buffer_.remove(0, next);
    }
}

std::optional<QByteArray> FrameCutter::CutFrame() {
    const qsizetype end = buffer_.indexOf(ETX, start_);
    if (end < 0)
        return std::nullopt;
    QByteArray piece = buffer_.mid(start_, end + 1 - start_);
    start_ = end + 1;
    return piece;
}

} // namespace mvpda
