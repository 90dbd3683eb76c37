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
// than the search itself.
void FrameFieldViews(QStringView data, int count, QList<QStringView>& fields) {
    fields.clear();
    const QChar* const end = data.end();
    const QChar* field = data.begin();
    for (const QChar* at = field; at != end && fields.size() < count; ++at) {
        if (*at == QLatin1Char(EOT)) {
            fields << QStringView(field, at);
            field = at + 1;
        }
    }
    if (fields.size() < count)
        fields << QStringView(field, end); // what follows the last EOT, empty after a final one
    while (fields.size() < count)
        fields << QStringView();
}

namespace {

// The bytes between the first `opening` and the first `closing`, not copied: they stay valid as
// long as the piece does.
QByteArray bytesBetween(const QByteArray& piece, char opening, char closing) {
    const qsizetype start = piece.indexOf(opening);
    const qsizetype end = piece.indexOf(closing);
    if (start < 0 || end < 0 || end < start + 1)
        return QByteArray();
    return QByteArray::fromRawData(piece.constData() + start + 1, end - start - 1);
}

} // namespace

std::optional<Frame> ParseFrame(const QByteArray& piece, QString (*decode)(const QByteArray&)) {
    if (bytesBetween(piece, STX, ETX).isEmpty())
        return std::nullopt;
    return Frame{decode(bytesBetween(piece, STX, SOH)), decode(bytesBetween(piece, SOH, ETX))};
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
