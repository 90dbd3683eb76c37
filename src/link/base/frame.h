#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace mvpda {

inline constexpr char SOH = '\x01';
inline constexpr char STX = '\x02';
inline constexpr char ETX = '\x03';
inline constexpr char EOT = '\x04';

// A frame cut out of the stream and decoded: the code and its data.
struct Frame {
    QString code;
    QString data;
};

// STX code SOH data ETX, the text already encoded for the wire.
QByteArray BuildFrame(const QByteArray& code, const QByteArray& data);
// Data of a row frame: every field followed by EOT.
QString RowData(const QStringList& fields);
// Field n (from 1) of a frame's data; a missing field is empty.
QString FrameField(const QString& data, int n);
// Every field of a frame's data in one pass, padded with empty fields to `count`; fields beyond
// it are dropped.
QStringList FrameFields(const QString& data, int count);
// The same as views into `data`, put into `fields` (kept from row to row to save allocations); a
// padded field is a null view.
void FrameFieldViews(QStringView data, int count, QList<QStringView>& fields);

// Reads one piece ending with ETX: the code lies between the first STX and the first SOH, the
// data between the first SOH and the first ETX. No value for an empty body.
std::optional<Frame> ParseFrame(const QByteArray& piece, QString (*decode)(const QByteArray&));

// Collects received bytes and cuts them into pieces that end with ETX. A frame that grows past
// `limit` bytes without its ETX is dropped, so a peer that never ends a frame cannot fill the
// memory.
class FrameCutter {
public:
    explicit FrameCutter(qsizetype limit = 1024 * 1024) : limit_(limit) {}

    // False when the buffer had to be dropped because of the limit.
    bool append(const QByteArray& chunk);
    // The buffer up to and including its first ETX; no value while no ETX has arrived.
    std::optional<QByteArray> CutFrame();
    QByteArray pending() const { return buffer_.mid(start_); }
    void clear() {
        buffer_.clear();
        start_ = 0;
    }

private:
    QByteArray buffer_;
    qsizetype start_ = 0; // what lies before was cut off already; dropped at the next append
    qsizetype limit_;
};

} // namespace mvpda
