/*
 * Builds what the benchmarks' simulated terminals send: framed uploads and rows of purchases and
 * shipments whose keys differ per terminal. UploadOf picks the catalogue entry whose start, row
 * and end codes UploadFrames uses.
 */
#include "terminalframes.h"

#include "link/base/frame.h"

#include <algorithm>

namespace mvpda::bench {

using namespace Qt::StringLiterals;

// Copies one byte per character of the Latin-1 view, as they stand.
QByteArray Latin(QLatin1StringView text) {
    return QByteArray(text.data(), text.size());
}

QByteArray FrameHead(const QString& code) {
    return STX + code.toLatin1() + SOH;
}

QByteArray UploadFrames(const catalogue::Upload& kind, const QList<QStringList>& rows) {
    // The start frame carries the number of rows that follow, e.g. "3" for three rows.
    QByteArray frames = BuildFrame(kind.start.toLatin1(), QByteArray::number(rows.size()));
    for (const QStringList& row : rows)
        frames += BuildFrame(kind.row.toLatin1(), RowData(row).toUtf8());
    // The end frame's data is the kind's echoed end data when it has one, else the end code
    // itself.
    const QString endData = kind.echoedEndData.isEmpty() ? kind.end : kind.echoedEndData;
    return frames + BuildFrame(kind.end.toLatin1(), endData.toLatin1());
}

QList<QStringList> PurchaseRows(int index, int first, int count) {
    QList<QStringList> rows;
    // Item codes are 8800000000000 + index × 100000 + row: terminal 2, row 7 gives 8800000200007,
    // so terminals stay apart while rows stay under 100000.
    for (int row = first; row < first + count; ++row)
        rows << QStringList{u"2026-12-15"_s,
                            u"000101"_s,
                            QString::number(8800000000000 + qint64(index) * 100000 + row),
                            u"0"_s,
                            u"1000"_s,
                            u"1"_s,
                            u"1000"_s,
                            u"90.91"_s,
                            u"1000"_s,
                            u"1330"_s,
                            u"0"_s,
                            u"0"_s};
    return rows;
}

QList<QStringList> ShipmentRows(int index, int first, int count) {
    QList<QStringList> rows;
    // The slip number pads the row to 16 digits: row 5 gives AB261215 followed by fifteen zeros
    // and a 5.
    for (int row = first; row < first + count; ++row)
        rows << QStringList{QString::number(index + 1),
                            u"2026-12-15"_s,
                            u"C001"_s,
                            u"AB261215%1"_s.arg(row, 16, 10, QChar(u'0')),
                            u"10:00:00"_s,
                            u"12.5"_s,
                            u"002112345678"_s,
                            u"410"_s,
                            {},
                            {},
                            u"1"_s,
                            u"2"_s,
                            u"1"_s,
                            u"1"_s};
    return rows;
}

const catalogue::Upload& UploadOf(const QString& table) {
    const QList<catalogue::Upload>& uploads = catalogue::Uploads();
    // Returns the first upload whose table matches; `table` must be one of catalogue::Uploads(),
    // as the search result is dereferenced directly.
    return *std::find_if(uploads.begin(), uploads.end(),
                         [&](const catalogue::Upload& kind) { return kind.table == table; });
}

} // namespace mvpda::bench
